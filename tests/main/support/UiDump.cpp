#include "main/support/UiDump.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "main/support/JourneyGame.h"

namespace hp::main::test {

namespace {

using Json = nlohmann::json;

void Walk(const Json& node, const std::function<void(const Json&)>& visit) {
    visit(node);
    if (auto children = node.find("children"); children != node.end())
        for (const Json& child : *children) Walk(child, visit);
}

bool CentreInWindow(const Json& node) {
    const Json& rect = node.at("rect");
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    return x >= 0 && x <= JourneyGame::kWidth && y >= 0 && y <= JourneyGame::kHeight;
}

}  // namespace

UiDump::UiDump(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("no UI dump " + file);
    _canvases = Json::parse(in);
}

std::vector<const Json*> UiDump::OnScreen(const std::string& name) const {
    std::vector<const Json*> found;
    for (const Json& canvas : _canvases)
        Walk(canvas, [&](const Json& node) {
            if (node.value("name", "") == name && CentreInWindow(node)) found.push_back(&node);
        });
    return found;
}

std::vector<std::string> UiDump::LevelsOnScreen() const {
    auto tiles = OnScreen("LevelItem");
    std::stable_sort(tiles.begin(), tiles.end(), [](const Json* a, const Json* b) {
        const double topA = (*a)["rect"][1].get<double>() + (*a)["rect"][3].get<double>();
        const double topB = (*b)["rect"][1].get<double>() + (*b)["rect"][3].get<double>();
        if (topA != topB) return topA > topB;
        return (*a)["rect"][0].get<double>() < (*b)["rect"][0].get<double>();
    });
    std::vector<std::string> levels;
    for (const Json* tile : tiles) levels.push_back(tile->value("level", ""));
    return levels;
}

const Json* UiDump::TileOf(const std::string& uuid) const {
    for (const Json* tile : OnScreen("LevelItem"))
        if (tile->value("level", "") == uuid) return tile;
    return nullptr;
}

std::string UiDump::SelectedTab() const {
    for (const Json* tab : OnScreen("Tab"))
        if (tab->value("selected", false)) return TextIn(*tab);
    return "";
}

const Json* UiDump::Find(const Json& node, const std::string& name) {
    const Json* found = nullptr;
    if (auto children = node.find("children"); children != node.end())
        for (const Json& child : *children)
            Walk(child, [&](const Json& at) {
                if (!found && at.value("name", "") == name) found = &at;
            });
    return found;
}

std::string UiDump::TextIn(const Json& node) {
    std::string text;
    Walk(node, [&](const Json& at) {
        if (text.empty() && at.contains("text")) text = at["text"].get<std::string>();
    });
    return text;
}

}  // namespace hp::main::test
