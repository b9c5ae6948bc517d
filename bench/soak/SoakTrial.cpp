/*
 * Plays a fixed script in the game, kills it after the given delay and compares the files from
 * before the start with those left after the kill. While the game runs, a polling loop notes when
 * each fill's marker file appears. The growth of the saved history then tells which of those times
 * is the first fill that was not kept, and the loss is counted from there.
 */
#include "soak/SoakTrial.h"

#include <signal.h>

#include <array>
#include <optional>
#include <thread>

#include "main/support/JourneyGame.h"
#include "soak/SoakFiles.h"

namespace hp::soak {

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each dump-ui follows its paint-all, so fill-N.json appears only after fill N. The last wait
// keeps the game alive for kills that come after the level is left.
constexpr const char* kScript = R"(
wait-page Library 60
wait-node LevelItem 30
tap-node LevelItem 0
wait-page Game 60
paint-all 1
dump-ui fill-1.json
wait-ms 2000
paint-all 1
dump-ui fill-2.json
wait-ms 11000
paint-all 1
dump-ui fill-3.json
wait-ms 1000
tap-node ButtonClose
wait-page Library 30
wait-ms 60000
)";

constexpr int kFills = 3;

}  // namespace

TrialOutcome RunTrial(const stdfs::path& playerDir, const std::string& origin,
                      const main::test::JourneyContent& content, std::chrono::milliseconds killAfter) {
    const std::string level = main::test::JourneyContent::kShapes;
    const stdfs::path work = playerDir / "run";
    stdfs::remove_all(work);
    main::test::JourneyGame game(work, origin, content);
    // The player's data lives beside the run folder, so that it goes on from trial to trial.
    const stdfs::path data = playerDir / "data";
    if (stdfs::exists(data)) stdfs::rename(data, game.DataDir());
    const LeftFiles before = ReadLeftFiles(game.DataDir(), level);

    std::array<std::optional<Clock::time_point>, kFills> filled;
    const Clock::time_point started = Clock::now();
    auto running = game.Start(kScript);
    const Clock::time_point killAt = started + killAfter;
    while (Clock::now() < killAt) {
        // The first sighting dates a fill, so its time runs late by roughly one 10 ms poll.
        for (int i = 0; i < kFills; ++i)
            if (!filled[i] && stdfs::exists(game.File("fill-" + std::to_string(i + 1) + ".json")))
                filled[i] = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Clock::time_point killed = Clock::now();
    running->Signal(SIGKILL);
    // The killed process has to be gone before its files are read and moved.
    running->WaitForExit(std::chrono::seconds(10));

    const LeftFiles after = ReadLeftFiles(game.DataDir(), level);
    TrialOutcome outcome;
    outcome.levelCompleted = after.levelCompleted;
    const bool galleryLost = before.galleryPresent && !after.galleryPresent;
    if (!after.galleryReadable || !after.settingsReadable || galleryLost ||
        after.corruptSettingsCopies > before.corruptSettingsCopies) {
        outcome.unreadable = true;
        outcome.problem = galleryLost ? "gallery: the file is gone" : after.problem;
        if (outcome.problem.empty()) outcome.problem = "settings: a launch moved the database aside";
    }
    // Fills the history lacks: every one made after the last the files kept.
    const std::size_t kept = after.history > before.history ? after.history - before.history : 0;
    if (after.history < before.history) {
        outcome.unreadable = true;
        outcome.problem = "gallery: earlier fills are gone";
    }
    // `kept` doubles as the index of the first fill not saved: with 4 fills before and 5 after,
    // kept is 1 and filled[1] is the second fill; a kill 7 s after it gives a loss of 7 s. An
    // empty slot means that fill was never seen, so nothing was lost.
    if (!after.levelCompleted && kept < kFills && filled[kept])
        outcome.lossSeconds = std::chrono::duration<double>(killed - *filled[kept]).count();
    // The data has to leave the run folder, which the next trial deletes before it starts.
    stdfs::rename(game.DataDir(), data);
    return outcome;
}

}  // namespace hp::soak
