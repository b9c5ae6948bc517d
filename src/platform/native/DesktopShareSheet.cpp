#include "platform/native/DesktopShareSheet.h"

#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"
#include "platform/native/detail/NewFile.h"

namespace hp::native {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string_view CodeOf(detail::NewFileStatus status) {
    return status == detail::NewFileStatus::RefusedName ? kShareResultRefusedName : kShareResultWriteFailed;
}

async::Task<void> RunShare(std::filesystem::path folder, std::string title, std::string fileName,
                           std::vector<std::uint8_t> bytes, UrlOpener open, ShareSheet::Completion completion) {
    // The frame holds the arguments until the worker is done, so the job may refer to them.
    auto job = [&] { return detail::WriteNewFile(folder, fileName, bytes); };
    auto written = co_await async::OnWorker(std::move(job));
    std::string code;
    if (written.status != detail::NewFileStatus::Written) {
        log::Warn("cannot share {}: {}", fileName, written.error);
        code = CodeOf(written.status);
    } else if (!open(FileUrl(written.path))) {
        log::Warn("the system did not open the shared file {}", written.path.string());
        code = kShareResultOpenFailed;
    } else {
        log::Info("shared \"{}\" as {}", title, written.path.string());
        code = kShareResultShared;
    }
    if (completion) completion(code);
}

}  // namespace

std::string FileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        if (Unreserved(c) || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

DesktopShareSheet::DesktopShareSheet(std::filesystem::path shareFolder, UrlOpener open)
    : _shareFolder(std::move(shareFolder)), _open(std::move(open)) {
    HP_ASSERT(_open, "give DesktopShareSheet an opener, such as DeviceInfo::OpenUrl");
    std::error_code error;
    // A file:// address needs an absolute path; a relative folder is taken from the working directory.
    if (auto absolute = std::filesystem::absolute(_shareFolder, error); !error) _shareFolder = absolute;
}

void DesktopShareSheet::Share(const std::string& title, const std::string& fileName, std::vector<std::uint8_t> bytes,
                              Completion completion) {
    async::Spawn(RunShare(_shareFolder, title, fileName, std::move(bytes), _open, std::move(completion)), "share");
}

}  // namespace hp::native
