// The package check: opens a level package with its password and verifies it the way the game will use
// it — every region of the stencil is described in "detail.json" and belongs to exactly one group, and
// the other way round; every box matches the region's stencil pixels; every number position lies on its
// region; every region holds a disc of kMinInteriorRadius, so that a finger can hit it at the largest zoom
// (Merge.h). Used by `hueprint-levelgen check` and by the generator's tests. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hp::levelgen {

struct CheckReport {
    std::vector<std::string> problems;  // empty when the package is sound
    std::vector<std::string> entries;   // the names of the package's entries, sorted
    int regions = 0;
    int groups = 0;
    bool coloured = false;  // the package carries a coloured picture

    bool Ok() const { return problems.empty(); }
};

CheckReport CheckPackage(const std::filesystem::path& package, const std::string& uuid, const std::string& password);

}  // namespace hp::levelgen
