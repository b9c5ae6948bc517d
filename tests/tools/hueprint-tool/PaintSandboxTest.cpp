// hueprint-tool paint, run as a program on a level that hueprint-levelgen makes from a small drawing: the
// screenshot it writes, and how it refuses wrong usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec/Image.h"
#include "platform/fs/ExecutableDirectory.h"
#include "support/TempDir.h"

extern char** environ;

namespace hp::tool {
namespace {

constexpr const char* kUuid = "sandbox-shapes";
// Line art with four filled shapes, so that the level has a few regions in a few colours.
constexpr const char* kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300">
  <rect x="10" y="10" width="280" height="280" fill="#9fd3f0" stroke="#000" stroke-width="4"/>
  <circle cx="110" cy="120" r="70" fill="#f2c14e" stroke="#000" stroke-width="4"/>
  <rect x="170" y="150" width="90" height="110" fill="#d9534f" stroke="#000" stroke-width="4"/>
  <ellipse cx="90" cy="230" rx="50" ry="30" fill="#5cb85c" stroke="#000" stroke-width="4"/>
</svg>)";

struct Finished {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs a program of the build to its end (killing it after two minutes) with its output in `log`.
Finished RunProgram(std::vector<std::string> arguments, const std::filesystem::path& log) {
    arguments.front() = (fs::ExecutableDirectory() / arguments.front()).string();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Finished finished;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        finished.output = "cannot start " + arguments.front();
        return finished;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
    std::ifstream file(log);
    finished.output.assign(std::istreambuf_iterator<char>(file), {});
    return finished;
}

class PaintSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "shapes.svg") << kDrawing;
        const Finished made =
            RunProgram({"hueprint-levelgen", "make", dir / "shapes.svg", "--uuid", kUuid, "--out", dir / "levels"},
                       dir / "levelgen.log");
        ASSERT_EQ(made.exitCode, 0) << made.output;
        package = dir / ("levels/" + std::string(kUuid) + ".zip");
    }

    hp::test::TempDir dir;
    std::string package;
};

TEST_F(PaintSandboxTest, AScreenshotShowsTheOpenedLevelAtTheWindowsSize) {
    const std::string shot = dir / "board.png";
    const Finished run = RunProgram({"hueprint-tool", "paint", package, "--uuid", kUuid, "--window", "360x640",
                                     "--fill", "1", "--screenshot", shot},
                                    dir / "paint.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(shot + ": 360 x 640"), std::string::npos) << run.output;

    std::ifstream file(shot, std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)), {});
    auto decoded = codec::DecodePng(png);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    const codec::Image& image = decoded.Value();
    EXPECT_EQ(image.width, 360);
    EXPECT_EQ(image.height, 640);

    // Not blank: the line drawing and the numbers in dark ink, and the palette's and the fill's colours.
    std::set<std::uint32_t> colours;
    std::size_t dark = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const std::uint8_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
        colours.insert(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
        dark += r < 100 && g < 100 && b < 100;
    }
    EXPECT_GT(dark, image.rgba.size() / 4 / 200) << "dark pixels";
    EXPECT_GT(colours.size(), 50u) << "distinct colours";
}

TEST_F(PaintSandboxTest, APackageThatDoesNotLoadEndsWithItsStatus) {
    // Another uuid opens the package with the wrong password.
    const Finished run =
        RunProgram({"hueprint-tool", "paint", package, "--uuid", "someone-else", "--screenshot", dir / "never.png"},
                   dir / "failed.log");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("the level ended FileFailed"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

TEST_F(PaintSandboxTest, WrongUsageIsRefusedBeforeAnyWindowOpens) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases{
        {"no uuid", {"hueprint-tool", "paint", package}},
        {"a window without a height", {"hueprint-tool", "paint", package, "--uuid", kUuid, "--window", "360"}},
        {"a zoom that is no scale", {"hueprint-tool", "paint", package, "--uuid", kUuid, "--zoom", "0"}},
        {"a fill count that is no number", {"hueprint-tool", "paint", package, "--uuid", kUuid, "--fill", "all"}},
        {"a screenshot without a file", {"hueprint-tool", "paint", package, "--uuid", kUuid, "--screenshot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = RunProgram(c.arguments, dir / "usage.log");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("paint PACKAGE --uuid U"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace hp::tool
