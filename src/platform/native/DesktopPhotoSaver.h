// DesktopPhotoSaver: the photo gallery of a desktop is the user's pictures folder, with one sub-folder per
// album: a picture goes to <pictures>/<album>/<file name>, written on a worker thread and atomically, and a
// name that is taken gets a " (2)" style suffix. Album and file name must each be one plain path part, so
// nothing is ever written outside the album. Owned by the program's entry. Main thread only; needs a
// MainLoop, on which the completion runs.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/native/NativeServices.h"

namespace hp::native {

class DesktopPhotoSaver final : public PhotoSaver {
public:
    // `pictures` is the pictures folder (PicturesDirectory()); without one every save fails.
    explicit DesktopPhotoSaver(std::optional<std::filesystem::path> pictures) : _pictures(std::move(pictures)) {}

    void Save(const std::string& album, const std::string& fileName, std::vector<std::uint8_t> jpegBytes,
              Completion completion) override;

private:
    std::optional<std::filesystem::path> _pictures;
};

}  // namespace hp::native
