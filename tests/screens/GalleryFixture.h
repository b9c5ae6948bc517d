// My works in the shell on the test platform: the shell (ShellFixture.h) with levels the player has painted put
// into the gallery store as a save would, their thumbnails in the cache, and ways to read what each grid of
// the page shows. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/AppUtil.h"
#include "level/LevelData.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GalleryLevelListController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens::test {

class GalleryTest : public ShellTest {
protected:
    explicit GalleryTest(hp::test::HeadlessOptions window = {}) : ShellTest(std::move(window)) {}

public:
    // A level painted to `rate` percent (100: completed), filed in the gallery and written as a save does.
    std::shared_ptr<level::LevelData> Paint(const std::string& uuid, int rate, int motif = 0) {
        std::shared_ptr<level::LevelData> level = gallery->TryGetLevelData(uuid);
        if (!level) {
            level = NewLevel(uuid);
            SeedThumbnail(uuid, motif, 128, static_cast<float>(rate) / 100);
        }
        level->LevelSave->LevelRate = rate;
        level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1, 2, 3};
        Run(gallery->CheckAndSaveLevel(level));
        return level;
    }

    // "work3" and the like. Built by appending: GCC 12 warns falsely on a literal plus a string.
    static std::string Numbered(const char* prefix, int n) {
        std::string name(prefix);
        name.append(std::to_string(n));
        return name;
    }

    // Launches and opens My works, once its start has run.
    void OpenGallery() {
        Launch();
        Tap("NavGallery");
        ASSERT_TRUE(platform->RunUntil([&] { return Page().Started(); })) << "the gallery did not start";
        Step(300ms);
    }

    GalleryController& Page() const { return *Require("Gallery").GetComponent<GalleryController>(); }
    GalleryLevelListController& Grid(int page) const {
        GalleryLevelListController* list = page == 0 ? Page().InProgressList() : Page().CompletedList();
        if (!list) throw std::runtime_error(Numbered("no grid on the gallery's page ", page));
        return *list;
    }

    // The uuids the grid's tiles show, in the grid's order.
    std::vector<std::string> Shown(int page) const {
        std::vector<std::string> uuids;
        ui::RecyclingStaggeredGrid& grid = Grid(page).grid;
        for (int index = 0; index < grid.ItemCount(); ++index) {
            const ui::Node* item = grid.ShownItem(index);
            const auto* tile = item ? item->GetComponent<LevelItemController>() : nullptr;
            if (tile && tile->BoundLevel()) uuids.push_back(tile->BoundLevel()->Uuid());
        }
        return uuids;
    }

    LevelItemController& Tile(int page, int index) const {
        ui::Node* item = Grid(page).grid.ShownItem(index);
        if (!item) throw std::runtime_error(Numbered("no tile ", index));
        return *item->GetComponent<LevelItemController>();
    }

    // A finger drag between two points of the node, in its local units, held still before it lifts.
    void Drag(ui::Node& node, gfx::Vector2 from, gfx::Vector2 to, int frames = 30) {
        const gfx::Vector2 start = node.LocalToScreenPoint(from);
        const gfx::Vector2 end = node.LocalToScreenPoint(to);
        platform->MouseDown(start);
        platform->StepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            platform->MouseMove({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t});
            platform->StepFrames(1);
        }
        for (int i = 0; i < 20; ++i) {
            platform->MouseMove(end);
            platform->StepFrames(1);
        }
        platform->MouseUp(end);
        platform->StepFrames(1);
    }
};

}  // namespace hp::screens::test
