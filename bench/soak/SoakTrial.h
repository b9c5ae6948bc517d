// SoakTrial: one trial of the crash soak. The game, headless, opens the shapes level, fills a region, fills
// another, waits through the ten-second save, fills a third and leaves the level (the level completes on
// the way when earlier trials painted the rest); it is killed with SIGKILL at `killAfter`. Each step the
// script finishes leaves a marker file, so the trial knows when every fill was made. The files the game
// left are then read as its next launch reads them. Soak thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "main/support/JourneyContent.h"

namespace hp::soak {

struct TrialOutcome {
    bool unreadable = false;
    std::string problem;
    double lossSeconds = 0;       // from the first fill the files lack to the kill
    bool levelCompleted = false;  // the next trial starts a new player
};

TrialOutcome RunTrial(const std::filesystem::path& playerDir, const std::string& origin,
                      const main::test::JourneyContent& content, std::chrono::milliseconds killAfter);

}  // namespace hp::soak
