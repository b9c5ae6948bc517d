// hueprint-levelgen: turns a picture into a level package, or checks a package (CommandLine.h).
#include <iostream>
#include <string>
#include <vector>

#include "levelgen/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return hp::levelgen::RunCommandLine(args, std::cout, std::cerr);
}
