// DesktopShareSheet: a desktop has no share sheet, so sharing a file means putting it into a share folder
// (written on a worker thread, a taken name gets a " (2)" style suffix) and opening it with the system's
// viewer through its file:// address, from where the user can pass it on. Owned by the program's entry.
// Main thread only; needs a MainLoop, on which the opener and the completion run.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/native/NativeServices.h"

namespace hp::native {

// The answers besides kShareResultShared.
inline constexpr std::string_view kShareResultRefusedName = "refused_name";  // the file name is not a plain name
inline constexpr std::string_view kShareResultWriteFailed = "write_failed";  // the file could not be written
inline constexpr std::string_view kShareResultOpenFailed = "open_failed";    // the system did not open the file

class DesktopShareSheet final : public ShareSheet {
public:
    // `open` is given the file:// address of each written file (DeviceInfo::OpenUrl in the game).
    DesktopShareSheet(std::filesystem::path shareFolder, UrlOpener open);

    void Share(const std::string& title, const std::string& fileName, std::vector<std::uint8_t> bytes,
               Completion completion) override;

private:
    std::filesystem::path _shareFolder;
    UrlOpener _open;
};

// The file:// address of an absolute path, every byte outside the unreserved characters and "/"
// percent-encoded.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace hp::native
