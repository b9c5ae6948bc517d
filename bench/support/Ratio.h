// Runs the Google Benchmark cases of a program and prints each figure next to its yardstick, measured
// in the same run:
//   bench NAME: VALUE UNIT | yardstick WHAT: VALUE UNIT | ratio R
// A program registers its cases with BENCHMARK as usual, then calls RunWithYardsticks from main.
#pragma once

#include <string>
#include <vector>

namespace hp::bench {

struct Figure {
    std::string name;       // the benchmark case measured
    std::string yardstick;  // the benchmark case it is compared with
};

// Real time per iteration, in nanoseconds. Returns the process exit code.
int RunWithYardsticks(int argc, char** argv, const std::vector<Figure>& figures);

}  // namespace hp::bench
