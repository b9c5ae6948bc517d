// Pictures of the daily page for a person to look at — the top with today's picture, the calendar scrolled
// to a month header of the year before, and its end — on a phone and a tablet, with a calendar made here.
// They are written only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
#include <gtest/gtest.h>

#include "DailyFixture.h"
#include "ScreenshotSupport.h"
#include "catalogue/DailySequence.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens::test {
namespace {

using namespace std::chrono;

class DailyScreenshotTest : public Screenshots<DailyTest> {
protected:
    DailyScreenshotTest() : Screenshots("daily") {}

    // The daily page under the navigation bar, launched, started and selected.
    DailyController& OpenDailyPage() {
        DailyController& page = OpenDaily();
        ui::Node& navigationArea = Stretched(host->Root(), "NavigationArea");
        navigationArea.AddComponent<SafeAreaController>(Context().Bus);
        NavigationController::Build(navigationArea, Context()).SelectButton(app::PageType::Daily);
        return page;
    }

    bool PicturesShown(DailyController& page) {
        for (int index : page.ssvDailyList.ShownIndices())
            if (auto* tile = page.ssvDailyList.ShownItem(index)->GetComponent<LevelItemController>();
                tile && !tile->Picture())
                return false;
        return true;
    }
};

TEST_P(DailyScreenshotTest, WritesTheDailyPagesPictures) {
    thumbnailSide = 512;
    SetToday(2027y / January / 20);
    auto levels = DaysBackFrom(2027y / January / 20, 45);
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].painted = i % 5 == 3 ? 0.45f : 1;
    auto list = MakeDaily(levels);
    const auto items = list->DataList();
    for (std::size_t i = 0; i < items.size(); ++i) {
        level::LevelSaveData& save = *items[i]->LevelSave;
        if (i % 7 == 4) {
            save.LevelRate = static_cast<std::int32_t>(20 + i * 3 % 70);
            save.LevelPlaybackIndex = std::vector<std::int32_t>(40, 1);
        } else if (i % 7 == 6) {
            save.LevelRate = 100;
            save.LevelPlaybackIndex = std::vector<std::int32_t>(90, 1);
        }
    }

    DailyController& page = OpenDailyPage();
    ASSERT_TRUE(platform->RunUntil([&] { return PicturesShown(page); })) << "the thumbnails did not load";
    Step(500ms);
    Save("top");

    // January's last rows and the header of December, of the year before.
    int december = -1;
    for (std::size_t i = 0; i < items.size() && december < 0; ++i)
        if (catalogue::KindOf(*items[i]) == catalogue::DailyItemKind::MonthHeader &&
            items[i]->LevelOnlineDate < DaySeconds(2027y / January / 1))
            december = static_cast<int>(i);
    ASSERT_GE(december, 0);
    for (float y = 0; !page.ssvDailyList.Placement(december) && y < 20000; y += 300) {
        page.ssvDailyList.Scroll().SetContentPosition({0, y});
        Step(100ms);
    }
    const auto header = page.ssvDailyList.Placement(december);
    ASSERT_TRUE(header.has_value());
    page.ssvDailyList.Scroll().SetContentPosition({0, header->Top - 420});
    Step(500ms);
    ASSERT_TRUE(platform->RunUntil([&] { return PicturesShown(page); }));
    Step(500ms);
    Save("month");

    page.ssvDailyList.Scroll().SetContentPosition({0, 100000});
    page.SetIsEnding(true);
    Step(1500ms);
    ASSERT_TRUE(platform->RunUntil([&] { return PicturesShown(page); }));
    Step(500ms);
    Save("end");
}

INSTANTIATE_TEST_SUITE_P(Shapes, DailyScreenshotTest,
                         ::testing::Values(ScreenshotShape{540, 1170}, ScreenshotShape{2048, 1536}));

}  // namespace
}  // namespace hp::screens::test
