#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace hp::fs {
namespace {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Lowers the largest file this process may write, so that writes past it fail the way a full disk makes
// them fail: a short write first, then an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = _saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        signal(SIGXFSZ, _savedHandler);
    }

private:
    rlimit _saved{};
    sighandler_t _savedHandler;
};

TEST(AtomicFileTest, ReplacesTheWholeContentAndLeavesNoTemporary) {
    test::TempDir dir;
    auto path = dir.Path() / "gallery.json";
    ASSERT_EQ("", WriteFileAtomically(path, BytesOf("{\"levels\":[1,2,3]}")));
    ASSERT_EQ("", WriteFileAtomically(path, BytesOf("{}")));
    EXPECT_EQ(BytesOf("{}"), ReadWholeFile(path));

    ASSERT_EQ("", WriteFileAtomically(path, {}));
    auto empty = ReadWholeFile(path);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(std::vector<std::string>{"gallery.json"}, FileNames(dir.Path()));
}

TEST(AtomicFileTest, MissingDirectoryIsAnError) {
    test::TempDir dir;
    auto path = dir.Path() / "missing" / "save.bin";
    auto error = WriteFileAtomically(path, BytesOf("data"));
    EXPECT_NE(std::string::npos, error.find(path.string())) << error;
    EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

TEST(AtomicFileTest, FailedWriteKeepsTheOldContent) {
    test::TempDir dir;
    auto path = dir.Path() / "level.save";
    ASSERT_EQ("", WriteFileAtomically(path, BytesOf("old")));
    std::string error;
    {
        FileSizeLimit limit(4096);
        error = WriteFileAtomically(path, Bytes(1 << 20, 0x42));
    }
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ(BytesOf("old"), ReadWholeFile(path));
    EXPECT_EQ(std::vector<std::string>{"level.save"}, FileNames(dir.Path()));
}

TEST(AtomicFileTest, FailedRenameRemovesTheTemporary) {
    test::TempDir dir;
    auto path = dir.Path() / "taken";
    std::filesystem::create_directories(path / "inside");
    auto error = WriteFileAtomically(path, BytesOf("data"));
    EXPECT_NE(std::string::npos, error.find("cannot rename")) << error;
    EXPECT_EQ(std::vector<std::string>{"taken"}, FileNames(dir.Path()));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
}

TEST(AtomicFileTest, KeepingThePreviousContentRotatesTwoGenerations) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_EQ("", WriteFileKeepingPrevious(path, previous, BytesOf("first")));
    EXPECT_EQ(BytesOf("first"), ReadWholeFile(path));
    EXPECT_EQ(std::nullopt, ReadWholeFile(previous)) << "nothing was there to keep";

    ASSERT_EQ("", WriteFileKeepingPrevious(path, previous, BytesOf("second")));
    ASSERT_EQ("", WriteFileKeepingPrevious(path, previous, BytesOf("third")));
    EXPECT_EQ(BytesOf("third"), ReadWholeFile(path));
    EXPECT_EQ(BytesOf("second"), ReadWholeFile(previous));
    EXPECT_EQ((std::vector<std::string>{"Gallery.save", "Gallery.save.prev"}), FileNames(dir.Path()));
}

TEST(AtomicFileTest, AFailedWriteKeepsBothGenerations) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_EQ("", WriteFileKeepingPrevious(path, previous, BytesOf("older")));
    ASSERT_EQ("", WriteFileKeepingPrevious(path, previous, BytesOf("newer")));
    std::string error;
    {
        FileSizeLimit limit(4096);
        error = WriteFileKeepingPrevious(path, previous, Bytes(1 << 20, 0x42));
    }
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ(BytesOf("newer"), ReadWholeFile(path));
    EXPECT_EQ(BytesOf("older"), ReadWholeFile(previous));
    EXPECT_EQ((std::vector<std::string>{"Gallery.save", "Gallery.save.prev"}), FileNames(dir.Path()));
}

TEST(AtomicFileTest, ContentThatCannotBeKeptStillGivesWayToTheNewOne) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_EQ("", WriteFileAtomically(path, BytesOf("old")));
    std::filesystem::create_directories(previous / "inside");  // a directory where the copy goes
    auto error = WriteFileKeepingPrevious(path, previous, BytesOf("new"));
    EXPECT_NE(std::string::npos, error.find("cannot keep")) << error;
    EXPECT_EQ(BytesOf("new"), ReadWholeFile(path)) << "a save matters more than its backup";
    EXPECT_TRUE(std::filesystem::is_directory(previous / "inside"));
}

TEST(AtomicFileTest, ReadingAMissingFileIsNoError) {
    test::TempDir dir;
    std::string error = "left from before";
    EXPECT_EQ(std::nullopt, ReadWholeFile(dir.Path() / "absent", &error));
    EXPECT_EQ("", error);

    EXPECT_EQ(std::nullopt, ReadWholeFile(dir.Path(), &error));
    EXPECT_NE(std::string::npos, error.find(dir.Path().string())) << error;
}

}  // namespace
}  // namespace hp::fs
