#include "platform/native/DesktopPhotoSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/fs/AtomicFile.h"
#include "platform/native/detail/NewFile.h"
#include "support/FileBytes.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::native {
namespace {

using namespace std::string_literals;

// Every regular file below `root`, relative to it.
std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(IsPlainNameTest, OnlyOnePathPart) {
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"Hueprint", true},   {"2026-03-01-08-15-00.jpg", true},
        {"a..b.jpg", true},   {".hidden", true},
        {"", false},          {".", false},
        {"..", false},        {"../x.jpg", false},
        {"a/b", false},       {"/etc", false},
        {"x\0y.jpg"s, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.plain, detail::IsPlainName(c.name)) << c.name;
}

TEST(FreeNameTest, TakenNamesGetTheNextNumber) {
    test::TempDir temp;
    auto touch = [&](const char* name) { std::ofstream(temp.Path() / name) << "x"; };
    EXPECT_EQ("a.jpg", detail::FreeName(temp.Path(), "a.jpg"));
    touch("a.jpg");
    EXPECT_EQ("a (2).jpg", detail::FreeName(temp.Path(), "a.jpg"));
    touch("a (2).jpg");
    touch("a (3).jpg");
    EXPECT_EQ("a (4).jpg", detail::FreeName(temp.Path(), "a.jpg"));
    touch("picture");
    EXPECT_EQ("picture (2)", detail::FreeName(temp.Path(), "picture"));
    // A dangling link is taken too: writing there would replace the link.
    std::filesystem::create_symlink(temp.Path() / "nowhere", temp.Path() / "b.jpg");
    EXPECT_EQ("b (2).jpg", detail::FreeName(temp.Path(), "b.jpg"));
}

class DesktopPhotoSaverTest : public ::testing::Test {
protected:
    struct Answer {
        bool success = false;
        std::string path;
    };

    std::optional<Answer> Save(DesktopPhotoSaver& saver, const std::string& album, const std::string& name,
                               std::vector<std::uint8_t> bytes) {
        std::optional<Answer> answer;
        saver.Save(album, name, std::move(bytes), [&](bool success, const std::string& path) {
            answer = Answer{success, path};
        });
        // The result screen marks a save as pending after asking; an answer inside Save would be lost.
        EXPECT_FALSE(answer.has_value()) << "answered before Save returned";
        EXPECT_TRUE(driver.RunUntil([&] { return answer.has_value(); }));
        return answer;
    }

    test::LoopDriver driver;
    test::TempDir temp;
    std::filesystem::path pictures = temp.Path() / "Pictures";
    DesktopPhotoSaver saver{pictures};
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};
};

TEST_F(DesktopPhotoSaverTest, WritesTheExactBytesIntoTheAlbum) {
    auto answer = Save(saver, "Hueprint", "2026-03-01-08-15-00.jpg", jpeg);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->success);
    EXPECT_EQ((pictures / "Hueprint" / "2026-03-01-08-15-00.jpg").string(), answer->path);
    EXPECT_EQ(jpeg, test::FileBytes(answer->path));
    EXPECT_EQ(std::vector<std::string>{"Pictures/Hueprint/2026-03-01-08-15-00.jpg"}, FilesBelow(temp.Path()));
}

TEST_F(DesktopPhotoSaverTest, ATakenNameGetsASuffixAndTheOldPictureStays) {
    const std::vector<std::uint8_t> first{1, 2, 3}, second{4, 5, 6};
    auto one = Save(saver, "Hueprint", "shot.jpg", first);
    auto two = Save(saver, "Hueprint", "shot.jpg", second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ((pictures / "Hueprint" / "shot (2).jpg").string(), two->path);
    EXPECT_EQ(first, test::FileBytes(one->path));
    EXPECT_EQ(second, test::FileBytes(two->path));
}

TEST_F(DesktopPhotoSaverTest, UnsafeNamesAreRefusedAndNothingIsWritten) {
    struct Case {
        std::string album;
        std::string fileName;
    };
    const Case cases[] = {
        {"..", "x.jpg"},          {"Hueprint/../..", "x.jpg"}, {"", "x.jpg"},
        {"Hue\0print"s, "x.jpg"}, {"Hueprint", "../x.jpg"},    {"Hueprint", ".."},
        {"Hueprint", ""},         {"Hueprint", "a/b.jpg"},     {"Hueprint", "x\0.jpg"s},
        {"/tmp", "x.jpg"},        {"Hueprint", "/tmp/x.jpg"},
    };
    for (const auto& c : cases) {
        auto answer = Save(saver, c.album, c.fileName, jpeg);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->success) << c.album << " / " << c.fileName;
        EXPECT_EQ("", answer->path);
    }
    EXPECT_EQ(std::vector<std::string>{}, FilesBelow(temp.Path()));
}

TEST_F(DesktopPhotoSaverTest, FailsWithoutAPicturesFolder) {
    DesktopPhotoSaver nowhere{std::nullopt};
    auto answer = Save(nowhere, "Hueprint", "x.jpg", jpeg);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->success);
}

TEST_F(DesktopPhotoSaverTest, FailsWhenTheAlbumCannotBeMade) {
    std::filesystem::create_directories(pictures);
    std::ofstream(pictures / "Hueprint") << "a file where the album should be";
    auto answer = Save(saver, "Hueprint", "x.jpg", jpeg);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->success);
    EXPECT_EQ("", answer->path);
}

}  // namespace
}  // namespace hp::native
