// The `hueprint-levelgen` command line:
//   hueprint-levelgen make INPUT --uuid U --out DIR [--detail D] [--colors N] [--regions N] [--colored]
//                                [--min-region PX] [--seed S] [--zipcrypto] [--progress] [--config FILE]
//   hueprint-levelgen check PACKAGE --uuid U [--config FILE]
//   hueprint-levelgen preview OUT.png PACKAGE... [--side PX] [--config FILE]
//   hueprint-levelgen sheet OUT.png PACKAGE... [--tile PX] [--columns N] [--config FILE]
// The level password comes from the game's build settings (--config, else HUEPRINT_CONFIG, else
// ../config/hueprint.json beside the program). Main thread of the tool.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hp::levelgen {

// `args` without the program's name. Answers the exit code: 0 done, 1 failed, 2 wrong usage.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hp::levelgen
