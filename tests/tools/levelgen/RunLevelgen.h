// Running the hueprint-levelgen command line in-process, as its tests do.
#pragma once

#include <string>
#include <vector>

namespace hp::levelgen::test {

struct CommandResult {
    int exitCode = 0;
    std::string out;
    std::string err;
};
// Runs hueprint-levelgen in-process with the game's build settings added (--config).
CommandResult RunLevelgen(std::vector<std::string> args);

}  // namespace hp::levelgen::test
