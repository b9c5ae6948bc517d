// SoakFiles: what a game killed mid-run left in its data directory, read the way its next launch reads it:
// the gallery file decoded whole and the settings database checked by SQLite itself (on a copy, so that the
// check cannot repair or change what the game will find). Soak thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace hp::soak {

struct LeftFiles {
    bool galleryPresent = false;
    bool galleryReadable = true;
    bool settingsReadable = true;
    std::string problem;            // what was unreadable, for the log
    std::size_t history = 0;        // fills saved for the level
    bool levelCompleted = false;    // the level is among the completed ones
    int corruptSettingsCopies = 0;  // databases a launch found unreadable and moved aside
};

LeftFiles ReadLeftFiles(const std::filesystem::path& dataDir, const std::string& level);

}  // namespace hp::soak
