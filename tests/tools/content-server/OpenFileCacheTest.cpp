/*
 * Checks when OpenFileCache reuses an open file, when it looks at the disk again and how many
 * descriptors it holds. The tests pass the time to Open themselves, as offsets from `start`, so no
 * test has to sleep.
 */
#include "content-server/OpenFileCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace hp::contentserver {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next call opens it.
void Write(const std::filesystem::path& path, const std::string& bytes) { std::ofstream(path) << bytes; }

// pread takes its own offset and leaves the descriptor's position alone, so one shared descriptor
// can be read repeatedly. A failed read gives an empty string.
std::string ReadAll(const OpenFileCache::Found& found) {
    std::string bytes(found.size, '\0');
    const ssize_t read = ::pread(found.file->Descriptor(), bytes.data(), bytes.size(), 0);
    bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return bytes;
}

class OpenFileCacheTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir.Path() / "thumbnail.webp";
    OpenFileCache cache;
    Clock::time_point start = Clock::now();
};

TEST_F(OpenFileCacheTest, AFileReplacedOnDiskIsServedAnewWhileEarlierAnswersKeepTheirBytes) {
    Write(file, "first");
    const auto first = cache.Open(file, start);
    ASSERT_TRUE(first.file);
    EXPECT_EQ(cache.Open(file, start + 100ms).file, first.file) << "kept open between requests";

    // Renaming swaps the directory entry and leaves the old file's bytes to whoever has it open.
    // Writing into the old file instead would change what `first` reads.
    Write(dir.Path() / "new", "the second version");
    std::filesystem::rename(dir.Path() / "new", file);
    const auto second = cache.Open(file, start + 2s);
    ASSERT_TRUE(second.file);
    EXPECT_EQ(second.size, 18u);
    EXPECT_EQ(ReadAll(second), "the second version");
    EXPECT_EQ(ReadAll(first), "first") << "an answer under way keeps the file it began with";
}

TEST_F(OpenFileCacheTest, AFileThatIsGoneIsNotServedOnceLookedAtAgain) {
    EXPECT_FALSE(cache.Open(dir.Path() / "never.webp", start).file);
    Write(file, "bytes");
    ASSERT_TRUE(cache.Open(file, start).file);
    std::filesystem::remove(file);
    EXPECT_FALSE(cache.Open(file, start + 2s).file);
}

TEST_F(OpenFileCacheTest, HoldsNoMoreDescriptorsThanItsBound) {
    // Listing the folder opens a descriptor of its own, which is counted both before and after and
    // so cancels out.
    const auto before = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    // The result of each Open is dropped at once, so descriptors still open afterwards are those
    // the cache keeps.
    for (std::size_t i = 0; i < kMaxOpenFiles + 50; ++i) {
        const auto path = dir.Path() / ("file-" + std::to_string(i));
        Write(path, "x");
        ASSERT_TRUE(cache.Open(path, start).file);
    }
    const auto after = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    EXPECT_LE(after - before, static_cast<long>(kMaxOpenFiles));
}

}  // namespace
}  // namespace hp::contentserver
