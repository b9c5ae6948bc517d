#include "platform/fs/PictureFolder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "platform/AsciiLower.h"

namespace hp::fs {

bool IsPictureName(const std::filesystem::path& name) {
    constexpr std::array<std::string_view, 5> kEndings{".png", ".jpg", ".jpeg", ".webp", ".svg"};
    const std::string ending = AsciiLower(name.extension().string());
    return std::find(kEndings.begin(), kEndings.end(), ending) != kEndings.end();
}

PictureListing ListPictureFolder(const std::filesystem::path& folder, std::size_t maxListed) {
    PictureListing listing;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, std::filesystem::directory_options::skip_permission_denied,
                                                error);
    if (error) {
        listing.Error = folder.string() + " cannot be read: " + error.message();
        return listing;
    }
    std::size_t seen = 0;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            listing.Error = folder.string() + " could not be read to its end: " + error.message();
            break;
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        if (++seen > maxListed) {
            listing.Cut = true;
            break;
        }
        std::error_code entryError;
        // A link is shown as what it points to; a broken one is left out.
        const bool isFolder = it->is_directory(entryError);
        if (entryError) continue;
        if (!isFolder && (!IsPictureName(name) || !it->is_regular_file(entryError) || entryError)) continue;
        const auto modified = it->last_write_time(entryError);
        PictureEntry entry{it->path(), name, entryError ? std::filesystem::file_time_type::min() : modified};
        (isFolder ? listing.Folders : listing.Pictures).push_back(std::move(entry));
    }
    std::sort(listing.Folders.begin(), listing.Folders.end(),
              [](const PictureEntry& a, const PictureEntry& b) { return AsciiLower(a.Name) < AsciiLower(b.Name); });
    std::sort(listing.Pictures.begin(), listing.Pictures.end(), [](const PictureEntry& a, const PictureEntry& b) {
        return a.Modified != b.Modified ? a.Modified > b.Modified : a.Name < b.Name;
    });
    return listing;
}

}  // namespace hp::fs
