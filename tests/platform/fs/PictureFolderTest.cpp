#include "platform/fs/PictureFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace hp::fs {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> Names(const std::vector<PictureEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.Name);
    return names;
}

void Touch(const stdfs::path& path, stdfs::file_time_type when) {
    std::ofstream(path) << "x";
    stdfs::last_write_time(path, when);
}

TEST(PictureFolderTest, FoldersByNameThenPicturesNewestFirstAndNothingElse) {
    test::TempDir dir;
    const auto now = stdfs::file_time_type::clock::now();
    Touch(dir.Path() / "beach.JPG", now - 3h);
    Touch(dir.Path() / "cat.png", now - 1h);
    Touch(dir.Path() / "logo.svg", now - 2h);
    Touch(dir.Path() / "sky.webp", now - 1h);
    Touch(dir.Path() / "notes.txt", now);
    Touch(dir.Path() / ".hidden.png", now);
    Touch(dir.Path() / "no-ending", now);
    stdfs::create_directory(dir.Path() / "holidays");
    stdfs::create_directory(dir.Path() / "Archive");
    stdfs::create_directory(dir.Path() / ".thumbnails");
    stdfs::create_directory(dir.Path() / "folder.png");  // a folder, whatever its name says
    stdfs::create_symlink(dir.Path() / "cat.png", dir.Path() / "cat-link.jpeg");
    stdfs::create_symlink(dir.Path() / "gone.png", dir.Path() / "broken.png");

    const PictureListing listing = ListPictureFolder(dir.Path());
    EXPECT_EQ(Names(listing.Folders), (std::vector<std::string>{"Archive", "folder.png", "holidays"}));
    // Equal times go by name; a link shows as the picture it points to.
    EXPECT_EQ(Names(listing.Pictures), (std::vector<std::string>{"cat-link.jpeg", "cat.png", "sky.webp", "logo.svg",
                                                                  "beach.JPG"}));
    EXPECT_FALSE(listing.Cut);
    EXPECT_TRUE(listing.Error.empty()) << listing.Error;
}

TEST(PictureFolderTest, AFolderThatCannotBeReadOrIsTooLargeSaysSo) {
    test::TempDir dir;
    for (int i = 0; i < 12; ++i) Touch(dir.Path() / (std::to_string(i) + ".png"), stdfs::file_time_type::clock::now());
    const PictureListing cut = ListPictureFolder(dir.Path(), 10);
    EXPECT_TRUE(cut.Cut);
    EXPECT_EQ(cut.Pictures.size(), 10u);

    const PictureListing missing = ListPictureFolder(dir.Path() / "nowhere");
    EXPECT_NE(missing.Error.find("cannot be read"), std::string::npos) << missing.Error;
    EXPECT_TRUE(missing.Pictures.empty());
}

}  // namespace
}  // namespace hp::fs
