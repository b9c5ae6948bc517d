#include "platform/fs/Leftovers.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace hp::fs {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

bool RemoveIfOlder(const std::filesystem::directory_entry& entry, std::filesystem::file_time_type cutoff) {
    std::error_code error;
    if (!entry.is_regular_file(error) || error) return false;
    const auto changed = entry.last_write_time(error);
    if (error || changed >= cutoff) return false;
    return std::filesystem::remove(entry.path(), error) && !error;
}

}  // namespace

bool IsTemporaryWriteName(const std::string& name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string_view digits = std::string_view(name).substr(mark + kTemporaryMark.size());
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

int RemoveLeftovers(const std::filesystem::path& root, const std::filesystem::path& shareDir,
                    std::filesystem::file_time_type cutoff) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(shareDir, error), end; !error && it != end; it.increment(error))
        removed += RemoveIfOlder(*it, cutoff) ? 1 : 0;
    error.clear();
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(root, options, error), end; !error && it != end;
         it.increment(error))
        if (IsTemporaryWriteName(it->path().filename().string())) removed += RemoveIfOlder(*it, cutoff) ? 1 : 0;
    return removed;
}

}  // namespace hp::fs
