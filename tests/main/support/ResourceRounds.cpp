#include "main/support/ResourceRounds.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace hp::main::test {

namespace {

constexpr const char* kRound = R"(
tap-node LevelItem 0
wait-page Game 60
tap-node ButtonClose
wait-page Library 30
)";

// Long enough for the tiles' thumbnails to settle and for the server to close the download's kept-alive
// connection, so that neither count catches something on its way.
constexpr const char* kSettle = "wait-ms 6000\n";

}  // namespace

std::string ResourceRoundsScript(int rounds) {
    std::string script = "wait-page Library 60\nwait-node LevelItem 30\n";
    script += kRound;
    script += kSettle;
    script += std::string("count-resources ") + kResourcesBefore + "\n";
    for (int round = 0; round < rounds; ++round) script += kRound;
    script += kSettle;
    script += std::string("count-resources ") + kResourcesAfter + "\n";
    return script;
}

ResourceCounts ReadResourceCounts(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no counts in " + file.string());
    const auto counts = nlohmann::json::parse(in);
    return {counts.at("textures").get<int>(), counts.at("renderTargets").get<int>(),
            counts.at("descriptors").get<int>()};
}

}  // namespace hp::main::test
