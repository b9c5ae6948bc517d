#include "app/FileUtil.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/AppModel.h"
#include "platform/async/Spawn.h"
#include "support/LogCapture.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

namespace stdfs = std::filesystem;

fs::Bytes BytesOf(const std::string& text) { return fs::Bytes(text.begin(), text.end()); }

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteText(const std::string& path, const std::string& text) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override { AppModel::SetDebugMode(true); }
    void TearDown() override { AppModel::ResetDebugModeForTests(); }

    // Runs `task` on the test's main loop until it finishes; rethrows what it raised.
    template <typename T>
    T Run(async::Task<T> task) {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        std::exception_ptr error;
        auto wrapper = [](async::Task<T> inner, auto& into, std::exception_ptr& failure) -> async::Task<void> {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(inner);
                    into.emplace(true);
                } else {
                    into.emplace(co_await std::move(inner));
                }
            } catch (...) {
                failure = std::current_exception();
            }
        };
        async::Spawn(wrapper(std::move(task), result, error));
        bool finished = driver.RunUntil([&] { return result.has_value() || error != nullptr; });
        HP_ASSERT(finished, "a FileUtil task did not finish within the time limit");
        if (error) std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>) return std::move(*result);
    }

    test::TempDir dir;
    test::LoopDriver driver;
    test::LogCapture log;
};

TEST_F(FileUtilTest, SaveCreatesTheMissingDirectoryAndLoadReadsItBack) {
    auto path = dir / "Cache/abc/x.bin";
    Run(FileUtil::TrySaveFile(path, BytesOf("level bytes")));
    EXPECT_TRUE(stdfs::is_directory(dir / "Cache/abc"));
    auto loaded = Run(FileUtil::TryLoadFile(path));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(std::string(loaded->begin(), loaded->end()), "level bytes");
}

TEST_F(FileUtilTest, SaveWithoutPathOrDataDoesNothing) {
    Run(FileUtil::TrySaveFile("", BytesOf("x")));
    Run(FileUtil::TrySaveFile(dir / "Cache/none.bin", std::nullopt));
    EXPECT_FALSE(stdfs::exists(dir / "Cache"));
    Run(FileUtil::TrySaveFile(dir / "empty.bin", fs::Bytes{}));
    EXPECT_TRUE(stdfs::exists(dir / "empty.bin")) << "present but empty data is still written";
}

TEST_F(FileUtilTest, DirectoryThatCannotBeCreatedEndsTheSaveWithTheError) {
    WriteText(dir / "blocker", "a file where a directory should be");
    EXPECT_THROW(Run(FileUtil::TrySaveFile(dir / "blocker/sub/x.bin", BytesOf("x"))), stdfs::filesystem_error);
}

// Lowers the largest file this process may write, so that a write fails part-way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_old);
        rlimit lowered = _old;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int);
};

TEST_F(FileUtilTest, WriteThatFailsPartWayKeepsTheOldContent) {
    auto path = dir / "Cache/gallery.bin";
    WriteText(path, "old content");
    {
        FileSizeLimit limit(4);
        Run(FileUtil::TrySaveFile(path, BytesOf(std::string(100, 'n'))));
    }
    EXPECT_EQ(ReadText(path), "old content");
    EXPECT_TRUE(log.Contains("error|[FileUtil] save " + path)) << log.Joined();
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir / "Cache")) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(FileUtilTest, MissingFileLoadsAsAbsentWithoutALogEntry) {
    EXPECT_EQ(Run(FileUtil::TryLoadFile(dir / "missing.bin")), std::nullopt);
    EXPECT_EQ(Run(FileUtil::TryLoadFile("")), std::nullopt);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST_F(FileUtilTest, UnreadableFileLoadsAsAbsentAndIsLogged) {
    stdfs::create_directories(dir / "a-directory");
    EXPECT_EQ(Run(FileUtil::TryLoadFile(dir / "a-directory")), std::nullopt);
    EXPECT_TRUE(log.Contains("error|[FileUtil] load ")) << log.Joined();
}

TEST_F(FileUtilTest, DeleteRemovesTheFileAndIgnoresMissingOnes) {
    WriteText(dir / "x.bin", "x");
    Run(FileUtil::TryDeleteFile(dir / "x.bin"));
    EXPECT_FALSE(stdfs::exists(dir / "x.bin"));
    Run(FileUtil::TryDeleteFile(dir / "x.bin"));
    Run(FileUtil::TryDeleteFile(""));
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST_F(FileUtilTest, DeleteFailureIsLoggedAndCompletes) {
    WriteText(dir / "full/inside.bin", "x");
    Run(FileUtil::TryDeleteFile(dir / "full"));
    EXPECT_TRUE(stdfs::exists(dir / "full/inside.bin"));
    EXPECT_TRUE(log.Contains("error|[FileUtil] delete ")) << log.Joined();
}

TEST_F(FileUtilTest, FileExistsOnlyForFiles) {
    WriteText(dir / "x.bin", "x");
    EXPECT_TRUE(FileUtil::IsFileExist(dir / "x.bin"));
    EXPECT_FALSE(FileUtil::IsFileExist(dir / "y.bin"));
    EXPECT_FALSE(FileUtil::IsFileExist(dir.Path().string()));
    EXPECT_FALSE(FileUtil::IsFileExist(""));
}

TEST(FileUtil, FileDirectoryIsTheTextBeforeTheLastSlash) {
    struct Case {
        const char* path;
        const char* directory;
    };
    for (const auto& c : {Case{"/data/Cache/abc/x.bin", "/data/Cache/abc"}, Case{"/data/Cache/", "/data/Cache"},
                          Case{"/x.bin", ""}, Case{"x.bin", ""}, Case{"", ""}})
        EXPECT_EQ(FileUtil::GetFileDirectory(c.path), c.directory) << "path \"" << c.path << "\"";
}

TEST_F(FileUtilTest, DirectorySizeSumsTheWholeTree) {
    WriteText(dir / "tree/a.bin", std::string(3, 'a'));
    WriteText(dir / "tree/b.bin", std::string(5, 'b'));
    WriteText(dir / "tree/one/c.bin", std::string(7, 'c'));
    WriteText(dir / "tree/one/deep/d.bin", std::string(11, 'd'));
    WriteText(dir / "tree/two/e.bin", std::string(13, 'e'));
    stdfs::create_directory_symlink(dir / "tree", dir / "tree/one/loop");
    EXPECT_EQ(Run(FileUtil::GetDirectorySize(dir / "tree")), 39);
    EXPECT_EQ(Run(FileUtil::GetDirectorySize(dir / "missing")), 0);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST(FileUtil, StreamPathIsTheInstalledContentFolder) {
    auto build = test::RepositoryBuildSettings();
    build.ContentPath = "/opt/hueprint/content/";
    EXPECT_EQ(FileUtil::GetStreamPath(build), "file:///opt/hueprint/content");

    build.ContentPath.clear();
    auto beside = FileUtil::GetStreamPath(build);
    EXPECT_TRUE(beside.starts_with("file:///")) << beside;
    EXPECT_TRUE(beside.ends_with("/content")) << beside;
    EXPECT_EQ(beside.find(".."), std::string::npos) << beside;

    build.ContentPath = "content";  // as HUEPRINT_CONTENTPATH=content from the repository
    EXPECT_EQ(FileUtil::GetStreamPath(build), "file://" + (std::filesystem::current_path() / "content").string());
}

}  // namespace
}  // namespace hp::app
