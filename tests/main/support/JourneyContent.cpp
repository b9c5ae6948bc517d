#include "main/support/JourneyContent.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "main/support/ChildProcess.h"

namespace hp::main::test {

namespace {

using Json = nlohmann::ordered_json;

// Four filled shapes in bold line art, which becomes the outline: 4 regions in 4 colours.
constexpr const char* kShapesDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300">
  <rect x="10" y="10" width="280" height="280" fill="#9fd3f0" stroke="#000" stroke-width="4"/>
  <circle cx="110" cy="120" r="70" fill="#f2c14e" stroke="#000" stroke-width="4"/>
  <rect x="170" y="150" width="90" height="110" fill="#d9534f" stroke="#000" stroke-width="4"/>
  <ellipse cx="90" cy="230" rx="50" ry="30" fill="#5cb85c" stroke="#000" stroke-width="4"/>
</svg>)";

constexpr const char* kRingsDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300">
  <rect x="10" y="10" width="280" height="280" fill="#f6e7c1" stroke="#000" stroke-width="4"/>
  <circle cx="150" cy="150" r="120" fill="#7b9acc" stroke="#000" stroke-width="4"/>
  <circle cx="150" cy="150" r="70" fill="#e07a5f" stroke="#000" stroke-width="4"/>
</svg>)";

// A 20 × 20 board of squares with a dot in each, in colours from a fixed sequence: a large package.
std::string BigDrawing() {
    std::uint32_t state = 12345;
    auto colour = [&state] {
        state = state * 1103515245u + 12345u;
        char text[8];
        std::snprintf(text, sizeof text, "#%06x", (state >> 8) & 0xffffff);
        return std::string(text);
    };
    std::ostringstream svg;
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="600">)" << '\n';
    for (int column = 0; column < 20; ++column) {
        for (int row = 0; row < 20; ++row) {
            svg << "<rect x=\"" << column * 30 << "\" y=\"" << row * 30 << R"(" width="30" height="30" fill=")"
                << colour() << R"(" stroke="#000" stroke-width="2"/>)" << '\n';
            svg << "<circle cx=\"" << column * 30 + 15 << "\" cy=\"" << row * 30 + 15 << R"(" r="9" fill=")" << colour()
                << R"(" stroke="#000" stroke-width="2"/>)" << '\n';
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string RepositoryConfig() { return std::string(HP_SOURCE_DIR) + "/config/hueprint.json"; }

void Run(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    if (RunToEnd(arguments, log) != 0)
        throw std::runtime_error(arguments.front() + " " + arguments[1] + " failed: " + ReadText(log));
}

// 2026-02-01 00:00:00 UTC; the real levels come later, the patterns a day apart before it.
constexpr std::int64_t kPatternsStart = 1769904000;
constexpr std::int64_t kDay = 86400;

}  // namespace

JourneyContent::JourneyContent(std::filesystem::path dir, ContentOptions options) : _dir(std::move(dir)) {
    MakeLevel(kShapes, kShapesDrawing, false);
    MakeLevel(kRings, kRingsDrawing, false);
    if (options.bigLevel) MakeLevel(kBig, BigDrawing(), true);
    WriteCatalog(options);
    Run({BuildProgram("hueprint-content"), "tls", (_dir / "tls").string()}, _dir / "tls.log");
}

std::string JourneyContent::PatternUuid(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "pattern-%02d", index);
    return name;
}

void JourneyContent::MakeLevel(const std::string& uuid, const std::string& drawing, bool colored) {
    const auto source = _dir / "drawings" / (uuid + ".svg");
    WriteText(source, drawing);
    std::vector<std::string> arguments{
        BuildProgram("hueprint-levelgen"), "make",     source.string(),   "--uuid", uuid, "--out",
        (_dir / "levels").string(),        "--config", RepositoryConfig()};
    if (colored) arguments.push_back("--colored");
    const auto log = _dir / ("levelgen-" + uuid + ".log");
    Run(arguments, log);
    std::smatch match;
    const std::string report = ReadText(log);
    if (!std::regex_search(report, match, std::regex(R"((\d+) regions in)")))
        throw std::runtime_error("hueprint-levelgen did not say how many regions " + uuid + " has: " + report);
    _regions[uuid] = std::stoi(match[1]);
}

void JourneyContent::WriteCatalog(const ContentOptions& options) {
    const bool bigLevel = options.bigLevel;
    const std::int64_t newest = kPatternsStart + (bigLevel ? 3 : 2) * kDay;
    const std::int64_t shift = options.newestOnline ? *options.newestOnline - newest : 0;
    Json catalog;
    catalog["categories"] = Json::array({
        Json{{"id", 2}, {"uuid", "shapes"}, {"name", "Shapes"}, {"order", 0}},
        Json{{"id", kForYouId}, {"uuid", "for-you"}, {"name", kForYou}, {"order", 1}, {"everyLevel", true}},
        Json{{"id", 3}, {"uuid", "patterns"}, {"name", "Patterns"}, {"order", 2}},
    });
    Json levels = Json::array();
    auto level = [&](const std::string& uuid, std::int64_t online, int category, const std::string& files) {
        levels.push_back(Json{{"uuid", uuid},
                              {"color", files == kBig ? "colored" : "normal"},
                              {"tag", 1},
                              {"online", online + shift},
                              {"categories", Json::array({category})},
                              {"package", "levels/" + files + ".zip"},
                              {"thumbnail", "levels/" + files + "_thumb.webp"}});
        _forYou.push_back(uuid);
    };
    if (bigLevel) level(kBig, kPatternsStart + 3 * kDay, 2, kBig);
    level(kShapes, kPatternsStart + 2 * kDay, 2, kShapes);
    level(kRings, kPatternsStart + kDay, 2, kRings);
    for (int i = 0; i < kPatterns; ++i) level(PatternUuid(i), kPatternsStart - i * kDay, 3, kRings);
    catalog["levels"] = std::move(levels);
    catalog["param_config"] = Json{{"ForYouShowDays", 1}};
    WriteText(_dir / "catalog.json", catalog.dump(1));
}

void JourneyContent::WriteOffline() const {
    Run({BuildProgram("hueprint-content"), "offline", _dir.string(), OfflineDir().string(), "--config",
         RepositoryConfig()},
        _dir / "offline.log");
}

std::string JourneyContent::CategoryPageRequest(int categoryId) {
    const auto settings = app::BuildSettings::Load(RepositoryConfig());
    if (!settings) throw std::runtime_error(settings.ErrorText());
    // The query is sorted by name, and categoryId comes first.
    return settings->PublicPath + settings->PathLibrary + "?categoryId=" + std::to_string(categoryId) + "&";
}

std::string JourneyContent::DailyPageRequest() {
    const auto settings = app::BuildSettings::Load(RepositoryConfig());
    if (!settings) throw std::runtime_error(settings.ErrorText());
    return settings->PublicPath + settings->PathDaily + "?";
}

std::uintmax_t JourneyContent::PackageSize(const std::string& uuid) const {
    return std::filesystem::file_size(_dir / "levels" / (uuid + ".zip"));
}

}  // namespace hp::main::test
