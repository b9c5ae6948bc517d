// The names of a level package's entries, which the game derives from the level's uuid. Plain values;
// any thread.
#pragma once

#include <string>

namespace hp::levelgen {

struct PackageNames {
    explicit PackageNames(const std::string& uuid)
        : outline(uuid + "_origin"), stencil(uuid + "_region"), coloured(uuid + "_colored") {}

    std::string detail = "detail.json";
    std::string outline;
    std::string stencil;
    std::string coloured;
};

}  // namespace hp::levelgen
