// Pictures of the library for a person to look at — the top of the page, the page scrolled with its
// header rolled away, and another category — on a phone and a tablet, with a catalogue made here. They are
// written only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "ScreenshotSupport.h"
#include "screens/library/LevelListController.h"
#include "screens/library/LibraryController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens::test {
namespace {

class LibraryScreenshotTest : public Screenshots<LibraryTest> {
protected:
    LibraryScreenshotTest() : Screenshots("library") {}

    // A category whose levels carry a few tags, locks and saves, as a real catalogue does.
    catalogue::CategoryData Shelf(std::int32_t id, const std::string& name, int count) {
        std::vector<LevelRecord> levels;
        for (int i = 0; i < count; ++i) {
            LevelRecord level{name + "-" + std::to_string(i)};
            level.tag = i % 7 == 1 ? 0 : i % 9 == 4 ? 5 : 9;
            level.lock = i % 8 == 5 ? 1 : 0;
            if (i % 6 == 2) level.painted = 0.45f;
            levels.push_back(level);
        }
        const std::string uuid = "cat-" + std::to_string(id);
        auto list = MakeList(id, uuid, levels);
        const auto loaded = list->DataList();
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            level::LevelSaveData& save = *loaded[i]->LevelSave;
            if (i % 6 == 2) {
                save.LevelRate = static_cast<std::int32_t>(18 + i * 7 % 70);
                save.LevelPlaybackIndex = std::vector<std::int32_t>(40, 1);
            } else if (i % 6 == 5) {
                save.LevelRate = 100;
                save.LevelPlaybackIndex = std::vector<std::int32_t>(90, 1);
            }
        }
        return {id, uuid, name, name, list};
    }

    // The library page under the navigation bar, launched, started and selected.
    LibraryController& OpenLibrary() {
        ui::Node& page = LibraryController::Build(host->Root(), Context());
        ui::Node& navigationArea = Stretched(host->Root(), "NavigationArea");
        navigationArea.AddComponent<SafeAreaController>(Context().Bus);
        NavigationController& navigation = NavigationController::Build(navigationArea, Context());
        auto& controller = *page.GetComponent<LibraryController>();
        Launch();
        page.SetActive(true);
        EXPECT_TRUE(platform->RunUntil([&] { return controller.Started(); }));
        navigation.SelectButton(app::PageType::Library);
        return controller;
    }
};

TEST_P(LibraryScreenshotTest, WritesTheLibrarysPictures) {
    thumbnailSide = 512;
    const char* names[] = {"For You", "Animals", "Flowers", "Mandalas", "Ocean", "Patterns", "Food", "Cities"};
    std::vector<catalogue::CategoryData> categories;
    for (int i = 0; i < 8; ++i) categories.push_back(Shelf(200 + i * 10, names[i], i == 0 ? 36 : 14));
    library->CategoryDefaultIndex = 0;
    SetCategories(std::move(categories));

    auto& controller = OpenLibrary();
    // The first frame of the grid: the tiles wait for their pictures.
    Save("loading");
    Step(500ms);
    ASSERT_TRUE(platform->RunUntil([&] {
        ui::RecyclingStaggeredGrid& grid =
            controller.ssvLevelList.ShownItem(0)->GetComponent<LevelListController>()->ssvLevelListStaggered.Grid();
        for (int index : grid.ShownIndices())
            if (auto* tile = grid.ShownItem(index)->GetComponent<LevelItemController>(); tile && !tile->Picture())
                return false;
        return true;
    })) << "the thumbnails did not load";
    Step(500ms);
    Save("top");

    controller.mainScrollRect.SetContentPosition({0, static_cast<float>(controller.NoneExposeHeight()) + 1});
    auto& grid = controller.ssvLevelList.ShownItem(0)->GetComponent<LevelListController>()->ssvLevelListStaggered;
    grid.Scroll().SetContentPosition({0, 560});
    Step(1500ms);
    Save("scrolled");

    controller.mainScrollRect.SetContentPosition({0, 0});
    controller.SetLevelListFocus(3);
    Step(1500ms);
    Save("category");

    // The end of that category's grid, with its footer above the navigation bar; the list is shown as ended,
    // as its last page from the server would have left it.
    controller.mainScrollRect.SetContentPosition({0, static_cast<float>(controller.NoneExposeHeight()) + 1});
    auto& other = *controller.ssvLevelList.ShownItem(3)->GetComponent<LevelListController>();
    other.ssvLevelListStaggered.Scroll().SetContentPosition({0, 4000});
    other.SetIsEnding(true);
    Step(1500ms);
    Save("end");
}

// A slow first launch: the catalogue is there, the first category's levels are not yet.
TEST_P(LibraryScreenshotTest, WritesTheFirstLaunchPicture) {
    const char* names[] = {"For You", "Animals", "Flowers"};
    std::vector<catalogue::CategoryData> categories;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t id = 300 + i;
        const std::string uuid = "cat-" + std::to_string(id);
        categories.push_back({id, uuid, names[i], names[i],
                              std::make_shared<catalogue::LevelDataList>(*bus, library->LevelPool(), id, uuid, 48)});
    }
    library->CategoryDefaultIndex = 0;
    SetCategories(std::move(categories));

    OpenLibrary();
    Step(500ms);
    Save("first-launch");
}

INSTANTIATE_TEST_SUITE_P(Shapes, LibraryScreenshotTest, PhoneAndTablet());

}  // namespace
}  // namespace hp::screens::test
