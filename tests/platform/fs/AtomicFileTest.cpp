#include "platform/fs/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "support/FileBytes.h"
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
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("{\"levels\":[1,2,3]}")).Ok());
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("{}")).Ok());
    EXPECT_EQ(BytesOf("{}"), test::FileBytes(path));

    ASSERT_TRUE(WriteFileAtomically(path, {}).Ok());
    auto empty = test::FileBytes(path);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(std::vector<std::string>{"gallery.json"}, FileNames(dir.Path()));
}

TEST(AtomicFileTest, MissingDirectoryIsAnError) {
    test::TempDir dir;
    auto path = dir.Path() / "missing" / "save.bin";
    const std::string error = WriteFileAtomically(path, BytesOf("data")).ErrorText();
    EXPECT_NE(std::string::npos, error.find(path.string())) << error;
    EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

TEST(AtomicFileTest, FailedWriteKeepsTheOldContent) {
    test::TempDir dir;
    auto path = dir.Path() / "level.save";
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("old")).Ok());
    std::string error;
    {
        FileSizeLimit limit(4096);
        error = WriteFileAtomically(path, Bytes(1 << 20, 0x42)).ErrorText();
    }
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ(BytesOf("old"), test::FileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"level.save"}, FileNames(dir.Path()));
}

TEST(AtomicFileTest, FailedRenameRemovesTheTemporary) {
    test::TempDir dir;
    auto path = dir.Path() / "taken";
    std::filesystem::create_directories(path / "inside");
    const std::string error = WriteFileAtomically(path, BytesOf("data")).ErrorText();
    EXPECT_NE(std::string::npos, error.find("cannot rename")) << error;
    EXPECT_EQ(std::vector<std::string>{"taken"}, FileNames(dir.Path()));
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
}

TEST(AtomicFileTest, KeepingThePreviousContentRotatesTwoGenerations) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_TRUE(WriteFileKeepingPrevious(path, previous, BytesOf("first")).Ok());
    EXPECT_EQ(BytesOf("first"), test::FileBytes(path));
    EXPECT_EQ(std::nullopt, test::FileBytes(previous)) << "nothing was there to keep";

    ASSERT_TRUE(WriteFileKeepingPrevious(path, previous, BytesOf("second")).Ok());
    ASSERT_TRUE(WriteFileKeepingPrevious(path, previous, BytesOf("third")).Ok());
    EXPECT_EQ(BytesOf("third"), test::FileBytes(path));
    EXPECT_EQ(BytesOf("second"), test::FileBytes(previous));
    EXPECT_EQ((std::vector<std::string>{"Gallery.save", "Gallery.save.prev"}), FileNames(dir.Path()));
}

TEST(AtomicFileTest, AFailedWriteKeepsBothGenerations) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_TRUE(WriteFileKeepingPrevious(path, previous, BytesOf("older")).Ok());
    ASSERT_TRUE(WriteFileKeepingPrevious(path, previous, BytesOf("newer")).Ok());
    std::optional<KeepingPreviousFailure> failure;
    std::string error;
    {
        FileSizeLimit limit(4096);
        auto written = WriteFileKeepingPrevious(path, previous, Bytes(1 << 20, 0x42));
        if (!written) failure = written.Error().code;
        error = written.ErrorText();
    }
    EXPECT_EQ(failure, KeepingPreviousFailure::NotWritten);
    EXPECT_NE(std::string::npos, error.find("cannot write")) << error;
    EXPECT_EQ(BytesOf("newer"), test::FileBytes(path));
    EXPECT_EQ(BytesOf("older"), test::FileBytes(previous));
    EXPECT_EQ((std::vector<std::string>{"Gallery.save", "Gallery.save.prev"}), FileNames(dir.Path()));
}

TEST(AtomicFileTest, ContentThatCannotBeKeptStillGivesWayToTheNewOne) {
    test::TempDir dir;
    auto path = dir.Path() / "Gallery.save";
    auto previous = dir.Path() / "Gallery.save.prev";
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("old")).Ok());
    std::filesystem::create_directories(previous / "inside");  // a directory where the copy goes
    auto written = WriteFileKeepingPrevious(path, previous, BytesOf("new"));
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Error().code, KeepingPreviousFailure::PreviousNotKept);
    EXPECT_NE(std::string::npos, written.ErrorText().find("cannot keep")) << written.ErrorText();
    EXPECT_EQ(BytesOf("new"), test::FileBytes(path)) << "a save matters more than its backup";
    EXPECT_TRUE(std::filesystem::is_directory(previous / "inside"));
}

TEST(AtomicFileTest, ReadingAMissingFileIsNoError) {
    test::TempDir dir;
    auto absent = ReadWholeFile(dir.Path() / "absent");
    ASSERT_TRUE(absent.Ok()) << absent.ErrorText();
    EXPECT_EQ(std::nullopt, *absent);

    auto directory = ReadWholeFile(dir.Path());
    ASSERT_FALSE(directory.Ok());
    EXPECT_NE(std::string::npos, directory.ErrorText().find(dir.Path().string())) << directory.ErrorText();
}

}  // namespace
}  // namespace hp::fs
