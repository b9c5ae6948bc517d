#include "platform/native/detail/NewFile.h"

#include <mutex>
#include <system_error>

#include "platform/fs/AtomicFile.h"

namespace hp::native::detail {

namespace {

constexpr int kMaxSuffix = 10'000;

bool Taken(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> FreeName(const std::filesystem::path& folder, const std::string& fileName) {
    if (!Taken(folder / fileName)) return fileName;
    const std::filesystem::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    for (int n = 2; n <= kMaxSuffix; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!Taken(folder / candidate)) return candidate;
    }
    return std::nullopt;
}

NewFile WriteNewFile(const std::filesystem::path& folder, const std::string& fileName,
                     std::span<const std::uint8_t> bytes) {
    if (!IsPlainName(fileName)) return {NewFileStatus::RefusedName, {}, "refused the file name \"" + fileName + "\""};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return {NewFileStatus::Failed, {}, "cannot create " + folder.string() + ": " + error.message()};

    // Choosing a free name and taking it must be one step, or two writes into one folder could pick the
    // same name and the second would replace the first.
    static std::mutex naming;
    std::lock_guard lock(naming);
    auto name = FreeName(folder, fileName);
    if (!name) return {NewFileStatus::Failed, {}, "no free name for " + fileName + " in " + folder.string()};
    auto path = folder / *name;
    if (auto written = fs::WriteFileAtomically(path, bytes); !written)
        return {NewFileStatus::Failed, {}, written.ErrorText()};
    return {NewFileStatus::Written, path, {}};
}

}  // namespace hp::native::detail
