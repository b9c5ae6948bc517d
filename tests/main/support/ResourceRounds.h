// ResourceRounds: the game's live textures, render targets and open file descriptors around opening and
// leaving a level again and again. The script opens the first tile's level once before it counts (the first
// opening downloads the package and fills what the game keeps for its whole run), then opens and leaves it
// `rounds` times and counts again. Test and harden threads.
#pragma once

#include <filesystem>
#include <string>

namespace hp::main::test {

struct ResourceCounts {
    int textures = 0;
    int renderTargets = 0;
    int descriptors = 0;
};

inline constexpr const char* kResourcesBefore = "resources-before.json";
inline constexpr const char* kResourcesAfter = "resources-after.json";

// Counts into kResourcesBefore and kResourcesAfter in the game's work folder.
std::string ResourceRoundsScript(int rounds);
// A file count-resources wrote; throws when it is missing or not such a file.
ResourceCounts ReadResourceCounts(const std::filesystem::path& file);

}  // namespace hp::main::test
