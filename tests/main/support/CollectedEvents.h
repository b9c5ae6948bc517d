// CollectedEvents: what a journey's analytics reached the content server's collector, as `hueprint-content
// events` lists it (one JSON record per event and service, oldest first), and the Base64 form in which the
// game takes the product-analytics host. Test thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp::main::test {

std::vector<nlohmann::json> CollectedEvents(const std::filesystem::path& contentDir);
// Standard Base64 with padding.
std::string Base64(const std::string& text);

}  // namespace hp::main::test
