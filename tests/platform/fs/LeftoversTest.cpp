#include "platform/fs/Leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "support/TempDir.h"

namespace hp::fs {
namespace {

using namespace std::chrono_literals;

TEST(Leftovers, TemporaryWriteNamesAreTheTargetThenTmpAndDigits) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {{"Gallery.save.tmp-123456", true}, {"settings.db.tmp-7", true},     {"Gallery.save", false},
                          {"Gallery.save.tmp-", false},      {"Gallery.save.tmp-12a", false}, {".tmp-12", false},
                          {"notes.tmp-12.txt", false}};
    for (const auto& c : cases) EXPECT_EQ(IsTemporaryWriteName(c.name), c.temporary) << c.name;
}

// A crash leaves share copies and half-written temporary files; a start removes those over a day old and
// keeps everything else.
TEST(Leftovers, FilesOlderThanTheCutoffGoAndTheRestStay) {
    test::TempDir dir;
    const std::filesystem::path root = dir.Path();
    std::filesystem::create_directories(root / "Share");
    std::filesystem::create_directories(root / "Cache" / "level-1");
    const auto now = std::filesystem::file_time_type::clock::now();
    struct File {
        std::filesystem::path path;
        std::chrono::hours age;
        bool stays;
    };
    const File files[] = {
        {root / "Share" / "picture.jpg", 48h, false},
        {root / "Share" / "fresh.jpg", 1h, true},
        {root / "Cache" / "Gallery.save.tmp-4711", 30h, false},
        {root / "Cache" / "level-1" / "progress.tmp-99", 30h, false},
        {root / "Cache" / "Gallery.save.tmp-4712", 2h, true},
        {root / "Cache" / "Gallery.save", 48h, true},
        {root / "Cache" / "level-1" / "outline.webp", 48h, true},
    };
    for (const File& file : files) {
        std::ofstream(file.path) << "x";
        std::filesystem::last_write_time(file.path, now - file.age);
    }
    EXPECT_EQ(RemoveLeftovers(root, root / "Share", now - 24h), 3);
    for (const File& file : files) EXPECT_EQ(std::filesystem::exists(file.path), file.stays) << file.path;
}

TEST(Leftovers, MissingFoldersAreNoError) {
    test::TempDir dir;
    EXPECT_EQ(RemoveLeftovers(dir.Path() / "none", dir.Path() / "Share", std::filesystem::file_time_type::clock::now()),
              0);
}

}  // namespace
}  // namespace hp::fs
