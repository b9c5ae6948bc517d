// hueprint-soak: the crash soak of `./cbn harden`. The real game, headless against the real content server,
// is killed with SIGKILL at a random moment of a painting session, trial after trial, by a few players at
// once; after each kill the files it left are read as the next launch reads them.
//
//   hueprint-soak WORKDIR [--trials N] [--players N] [--seed N]
//
// Prints `harden soak trials: N`, `harden soak unreadable: N` and `harden soak worst loss: S s`; exits 1 when
// a file was unreadable or a kill lost more than the ten seconds between saves.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyServer.h"
#include "soak/SoakTrial.h"

namespace {

namespace stdfs = std::filesystem;
using namespace hp;

constexpr double kMaxLossSeconds = 10;
// The script reaches the painting page a few seconds after the start and leaves the level some 20 seconds
// later; kills fall anywhere from the launch to a while after the leaving.
constexpr int kEarliestKillMs = 500;
constexpr int kLatestKillMs = 28000;

struct Figures {
    std::mutex lock;
    int trials = 0;
    int unreadable = 0;
    double worstLoss = 0;
};

void Usage() {
    std::fprintf(stderr, "usage: hueprint-soak WORKDIR [--trials N] [--players N] [--seed N]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) Usage();
    const stdfs::path work = stdfs::absolute(argv[1]);
    int trials = 1000;
    int players = std::max(1u, std::thread::hardware_concurrency() / 4);
    unsigned seed = std::random_device{}();
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--trials")
            trials = value;
        else if (option == "--players")
            players = std::max(1, value);
        else if (option == "--seed")
            seed = static_cast<unsigned>(value);
        else
            Usage();
    }
    if (argc % 2 != 0) Usage();

    stdfs::remove_all(work);
    stdfs::create_directories(work);
    main::test::JourneyContent content(work / "content");
    content.WriteOffline();
    main::test::JourneyServer server(content.Dir());
    std::printf("soak: %d trials by %d players, seed %u, in %s\n", trials, players, seed, work.c_str());
    std::fflush(stdout);

    Figures figures;
    std::atomic<int> next = 0;
    std::vector<std::thread> threads;
    for (int player = 0; player < players; ++player) {
        threads.emplace_back([&, player] {
            std::mt19937 random(seed + static_cast<unsigned>(player));
            std::uniform_int_distribution<int> killAfter(kEarliestKillMs, kLatestKillMs);
            int generation = 0;
            stdfs::path dir = work / ("player-" + std::to_string(player) + "-" + std::to_string(generation));
            for (int trial = next++; trial < trials; trial = next++) {
                const int ms = killAfter(random);
                soak::TrialOutcome outcome;
                try {
                    outcome = soak::RunTrial(dir, server.Origin(), content, std::chrono::milliseconds(ms));
                } catch (const std::exception& error) {
                    outcome.unreadable = true;
                    outcome.problem = error.what();
                }
                std::lock_guard hold(figures.lock);
                ++figures.trials;
                if (outcome.unreadable) {
                    ++figures.unreadable;
                    std::fprintf(stderr, "soak: trial %d (killed after %d ms, %s): %s\n", trial, ms, dir.c_str(),
                                 outcome.problem.c_str());
                }
                if (outcome.lossSeconds > kMaxLossSeconds)
                    std::fprintf(stderr, "soak: trial %d (killed after %d ms, %s) lost %.1f s\n", trial, ms,
                                 dir.c_str(), outcome.lossSeconds);
                figures.worstLoss = std::max(figures.worstLoss, outcome.lossSeconds);
                // A finished level, or files kept for a look, and the next trials play as a new player.
                if (outcome.levelCompleted || outcome.unreadable)
                    dir = work / ("player-" + std::to_string(player) + "-" + std::to_string(++generation));
                if (figures.trials % 50 == 0) std::fprintf(stderr, "soak: %d trials\n", figures.trials);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::printf("harden soak trials: %d\n", figures.trials);
    std::printf("harden soak unreadable: %d\n", figures.unreadable);
    std::printf("harden soak worst loss: %.1f s\n", figures.worstLoss);
    return figures.unreadable == 0 && figures.worstLoss <= kMaxLossSeconds ? 0 : 1;
}
