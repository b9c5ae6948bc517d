// UiDump: reads what the automation's dump-ui wrote — per canvas a tree of the active nodes with their name,
// their rectangle in window pixels from the bottom left, their page, their text and what the screens add
// (a tile's "level", a tab's "selected") — and answers the questions the journeys ask of it. Test thread.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp::main::test {

class UiDump {
public:
    // Throws when the file is missing or no JSON.
    explicit UiDump(const std::string& file);

    // Every node of that name, in the file's order, whose centre lies in the window.
    std::vector<const nlohmann::json*> OnScreen(const std::string& name) const;
    // The levels of the tiles in the window, top row first, left to right.
    std::vector<std::string> LevelsOnScreen() const;
    // The tile in the window that shows `uuid`, or null.
    const nlohmann::json* TileOf(const std::string& uuid) const;
    // The text of the selected tab; empty when none is.
    std::string SelectedTab() const;

    // The first descendant of `node` of that name, or null (the dump holds active nodes only).
    static const nlohmann::json* Find(const nlohmann::json& node, const std::string& name);
    static bool Has(const nlohmann::json& node, const std::string& name) { return Find(node, name) != nullptr; }
    // The first text in `node`'s subtree.
    static std::string TextIn(const nlohmann::json& node);

private:
    nlohmann::json _canvases;
};

}  // namespace hp::main::test
