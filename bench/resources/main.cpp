// hueprint-resources: the resource counts of `./cbn harden`. The real game, headless against the real
// content server, opens and leaves a level N times; its live textures, render targets and open file
// descriptors before the rounds and after them are printed side by side.
//
//   hueprint-resources WORKDIR [--rounds N]
//
// Prints `harden resources textures: N | baseline: N` (and render targets, descriptors); exits 1 when a
// count ended above its baseline or the game could not play the rounds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "main/support/ResourceRounds.h"

namespace {

namespace stdfs = std::filesystem;
using namespace hp::main::test;

void Usage() {
    std::fprintf(stderr, "usage: hueprint-resources WORKDIR [--rounds N]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) Usage();
    int rounds = 20;
    if (argc == 4) {
        if (std::string(argv[2]) != "--rounds" || (rounds = std::atoi(argv[3])) <= 0) Usage();
    }
    const stdfs::path work = stdfs::absolute(argv[1]);
    stdfs::remove_all(work);
    stdfs::create_directories(work);
    try {
        JourneyContent content(work / "content");
        content.WriteOffline();
        JourneyServer server(content.Dir());
        JourneyGame game(work / "game", server.Origin(), content);
        std::printf("resources: opening and leaving a level %d times, in %s\n", rounds, work.c_str());
        std::fflush(stdout);
        const GameEnded played = game.Play(ResourceRoundsScript(rounds), std::chrono::seconds(60 + rounds * 30));
        if (played.exitCode != 0) {
            std::fprintf(stderr, "resources: the game did not play the rounds:\n%s\n", played.output.c_str());
            return 1;
        }
        const ResourceCounts before = ReadResourceCounts(game.File(kResourcesBefore));
        const ResourceCounts after = ReadResourceCounts(game.File(kResourcesAfter));
        std::printf("harden resources textures: %d | baseline: %d\n", after.textures, before.textures);
        std::printf("harden resources render targets: %d | baseline: %d\n", after.renderTargets, before.renderTargets);
        std::printf("harden resources descriptors: %d | baseline: %d\n", after.descriptors, before.descriptors);
        const bool returned = after.textures <= before.textures && after.renderTargets <= before.renderTargets &&
                              after.descriptors <= before.descriptors;
        return returned ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "resources: %s\n", error.what());
        return 1;
    }
}
