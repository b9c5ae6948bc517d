#include "RunLevelgen.h"

#include <sstream>

#include "LevelgenFixtures.h"
#include "levelgen/CommandLine.h"

namespace hp::levelgen::test {

CommandResult RunLevelgen(std::vector<std::string> args) {
    args.push_back("--config");
    args.push_back(ConfigPath().string());
    std::ostringstream out, err;
    CommandResult result;
    result.exitCode = RunCommandLine(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace hp::levelgen::test
