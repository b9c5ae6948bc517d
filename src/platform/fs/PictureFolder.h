// PictureFolder: what a picture picker shows of one folder — its sub-folders by name, then the pictures in it
// (PNG, JPEG, WebP, SVG, by their names' endings) newest first, as a phone's photo picker lists them. Hidden
// entries are left out; a folder that cannot be read answers why, with what could be read. A folder of a
// hundred thousand files lists its first kMaxListed entries and says it was cut. Any thread (the picker lists
// on a worker).
//
//   PictureListing listing = ListPictureFolder(native::PicturesDirectory());
//   for (const PictureEntry& picture : listing.Pictures) ...
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace hp::fs {

inline constexpr std::size_t kMaxListed = 5000;

struct PictureEntry {
    std::filesystem::path Path;
    std::string Name;  // the file or folder name, as the picker shows it
    std::filesystem::file_time_type Modified;
};

struct PictureListing {
    std::vector<PictureEntry> Folders;   // by name, ignoring case
    std::vector<PictureEntry> Pictures;  // newest first, then by name
    bool Cut = false;                    // the folder holds more than kMaxListed entries
    std::string Error;                   // why the folder (or part of it) could not be read; empty when it could
};

PictureListing ListPictureFolder(const std::filesystem::path& folder, std::size_t maxListed = kMaxListed);

// Whether the name ends like a picture the level maker takes.
bool IsPictureName(const std::filesystem::path& name);

}  // namespace hp::fs
