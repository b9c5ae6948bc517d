// bench_idle: what a screen at rest costs. The real game, headless against the real content server, goes to
// the library, the daily page and a painting page, lets each settle, and rests there; the figure is the game
// process's CPU time over 5 s of rest, read from /proc. The yardstick is a process that only waits on SDL
// events for the same 5 s (after SDL has started). Medians of three.
//
//   bench NAME: VALUE UNIT | yardstick WHAT: VALUE UNIT | ratio R
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"

namespace {

namespace stdfs = std::filesystem;
using namespace hp;

constexpr std::chrono::milliseconds kRest{5000};
constexpr int kRepeats = 3;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// User and system time of a process and all its threads so far.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after it are plain.
    const auto end = text.rfind(')');
    if (end == std::string::npos) throw std::runtime_error("the game is gone");
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoull(field);
        if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU seconds a child spends waiting on SDL's event queue for the rest's length, once SDL has started.
double SdlWaitCpuSeconds() {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
        const double before = SelfCpuSeconds();
        const auto end = std::chrono::steady_clock::now() + kRest;
        while (std::chrono::steady_clock::now() < end) SDL_WaitEventTimeout(nullptr, 100);
        const double spent = SelfCpuSeconds() - before;
        if (write(channel[1], &spent, sizeof spent) != sizeof spent) _exit(1);
        _exit(0);
    }
    close(channel[1]);
    double spent = -1;
    const bool read_ = read(channel[0], &spent, sizeof spent) == sizeof spent;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the SDL wait did not run");
    return spent;
}

struct Screen {
    const char* name;
    std::string way;  // the commands that lead to the screen
};

double RestCpuSeconds(main::test::JourneyGame& game, const Screen& screen, int run) {
    const std::string marker = game.File("rest-" + std::to_string(run) + ".json");
    const auto restMs = std::to_string(kRest.count());
    auto process = game.Start(screen.way + "wait-ms 1500\ndump-ui " + marker + "\nwait-ms " + restMs +
                              "\nwait-ms 1000\nquit\n");
    if (!game.WaitForFile(marker, std::chrono::seconds(120)))
        throw std::runtime_error(std::string("the game did not reach the ") + screen.name + " page:\n" +
                                 process->Output());
    const double before = ProcessCpuSeconds(process->Pid());
    std::this_thread::sleep_for(kRest);
    const double after = ProcessCpuSeconds(process->Pid());
    if (!process->WaitForExit(std::chrono::seconds(30)) || process->ExitCode() != 0)
        throw std::runtime_error("the game did not end well:\n" + process->Output());
    return after - before;
}

}  // namespace

int main() {
    try {
        const stdfs::path work = stdfs::temp_directory_path() / ("hueprint-bench-idle-" + std::to_string(getpid()));
        stdfs::remove_all(work);
        main::test::JourneyContent content(work / "content");
        content.WriteOffline();
        main::test::JourneyServer server(content.Dir());
        main::test::JourneyGame game(work / "game", server.Origin(), content);

        std::vector<double> yardstick;
        for (int i = 0; i < kRepeats; ++i) yardstick.push_back(SdlWaitCpuSeconds());
        // A clock tick is the finest grain /proc reports; the ratio stays finite.
        const double wait = std::max(Median(yardstick), 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK)));
        const double seconds = std::chrono::duration<double>(kRest).count();

        const std::string library = "wait-page Library 60\n";
        const std::vector<Screen> screens{
            {"library", library},
            {"daily", library + "tap-node NavDaily\nwait-page Daily 30\n"},
            {"painting", library + "tap-node LevelItem 0\nwait-page Game 60\n"},
        };
        int run = 0;
        for (const Screen& screen : screens) {
            std::vector<double> rests;
            for (int i = 0; i < kRepeats; ++i) rests.push_back(RestCpuSeconds(game, screen, ++run));
            const double rest = Median(rests);
            std::printf("bench idle %s: %.3f cpu-s per 5 s | yardstick SDL event wait: %.3f cpu-s per 5 s | ratio %.2f\n",
                        screen.name, rest, wait, rest / wait);
            std::printf("bench idle %s core share: %.2f %% | yardstick SDL event wait: %.2f %% | ratio %.2f\n",
                        screen.name, rest / seconds * 100, wait / seconds * 100, rest / wait);
            std::fflush(stdout);
        }
        stdfs::remove_all(work);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_idle: %s\n", error.what());
        return 1;
    }
    return 0;
}
