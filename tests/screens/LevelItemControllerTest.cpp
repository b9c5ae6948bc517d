/*
 * Binds single picture tiles to made-up levels and checks what they show, when they report having
 * been seen and what a tap on them does. A test makes a level, binds a tile to it through Show,
 * and then reads the tile's nodes, the tracker's events or the gaming state. Time passes through
 * Step, so the half-second checks and the tap delay run without real waiting. The visibility that
 * a tile asks about comes from one flag of the fixture, shared by the tiles of a test.
 */
#include "screens/tile/LevelItemController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "content/ThumbnailItem.h"

namespace hp::screens::test {
namespace {

using level::ShowInPage;

class LevelItemControllerTest : public LibraryTest {
protected:
    // The base SetUp comes first, because the board hangs under the host's root node.
    void SetUp() override {
        LibraryTest::SetUp();
        board = &host->Root().AddChild("Board");
        board->Stretch();
    }

    // A level with its thumbnail in the cache; `playback` regions painted and `rate` percent done.
    std::shared_ptr<level::LevelData> MakeLevel(const std::string& uuid, int rate = 0, int playback = 0) {
        auto level = NewLevel(uuid);
        level->LevelAllCategories = "Animals";
        level->LevelSave->LevelRate = rate;
        // Without playback the index is left as it is, which the tests use as "nothing painted":
        // the tile then shows no progress, even at a rate of 37.
        if (playback > 0) level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>(playback, 7);
        SeedThumbnail(uuid, static_cast<int>(uuid.size()));
        return level;
    }

    // A tile on the board, `column` tiles from the left edge.
    LevelItemController& NewTile(int column = 0) {
        ui::Node& tile = board->AddChild(LevelItemController::Build(Context(), 300));
        // Columns lie 340 apart, so column 0 starts at x = 40 and column 1 at x = 380, 40 more
        // than the 300 given to Build.
        tile.AnchoredPosition = {40 + 340 * static_cast<float>(column), -400};
        return *tile.GetComponent<LevelItemController>();
    }

    void Show(LevelItemController& tile, std::shared_ptr<level::LevelData> level, ShowInPage page = ShowInPage::Library,
              int index = 3) {
        // The callback reads `visible` at the moment it is called, so a test can change the flag
        // without binding the tile again.
        tile.ShowItem(std::move(level), page, "Animals", index, [this](int, int) { return visible; });
    }

    // Binds the tile and waits until its picture shows, then binds it again so that its timers start now.
    void ShowLoaded(LevelItemController& tile, const std::shared_ptr<level::LevelData>& level) {
        // The first bind starts the load, whose length in frames is not fixed. The second bind
        // restarts the timers, so the times a test steps afterwards count from a known point.
        Show(tile, level);
        ASSERT_TRUE(platform->RunUntil([&] { return tile.Picture() != nullptr; })) << "the thumbnail did not load";
        Show(tile, level);
        ASSERT_NE(tile.Picture(), nullptr) << "a loaded thumbnail shows at once when the tile is bound again";
    }

    ui::Node* board = nullptr;
    bool visible = false;
};

// An empty text means that no percentage shows. The fill runs from 0 to 1, so a rate of 37 is
// expected as 0.37.
struct ProgressCase {
    const char* name;
    int playback;  // regions recorded
    int rate;
    std::string text;
    bool ring;
    bool completed;
    float fill;
};

TEST_F(LevelItemControllerTest, ProgressShowsThePercentageTheRingOrTheCompletedMark) {
    const ProgressCase cases[] = {
        {"nothing painted", 0, 0, "", false, false, 0},
        {"no regions recorded, whatever the rate", 0, 37, "", false, false, 0},
        {"a first region", 1, 0, "0%", true, false, 0},
        {"1.1 %", 3, 1, "1%", true, false, 0.01f},
        {"37 %", 40, 37, "37%", true, false, 0.37f},
        {"half", 90, 50, "50%", true, false, 0.5f},
        {"completed", 180, 100, "", true, true, 1},
    };
    // One tile serves the whole table, so a case also proves that the previous state is cleared:
    // the "50%" of the half-done level has to vanish when the completed one is bound.
    LevelItemController& tile = NewTile();
    int n = 0;
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Show(tile, MakeLevel("progress-" + std::to_string(n++), c.rate, c.playback));
        EXPECT_EQ(tile.rateText.GetText(), c.text);
        EXPECT_EQ(tile.rateBackground.ActiveSelf(), c.ring);
        EXPECT_EQ(tile.rateCompleted.ActiveSelf(), c.completed);
        EXPECT_FLOAT_EQ(tile.imageRateProgress.FillAmount(), c.fill);
    }
}

// The lock mark depends on two values: the level's lock type and the unlocked flag in its save.
// The tag depends on the page as well, since a New level on the My page shows none.
TEST_F(LevelItemControllerTest, BadgesFollowTheLevelAndThePage) {
    struct Case {
        const char* name;
        ShowInPage page;
        app::LevelTagType tag;
        app::LevelLockType lock;
        bool unlocked;
        std::string badge;  // empty: no tag badge
        bool locked;
    };
    const Case cases[] = {
        {"a new level", ShowInPage::Library, app::LevelTagType::New, app::LevelLockType::None, false, "NEW", false},
        {"a hot level", ShowInPage::Library, app::LevelTagType::Hot, app::LevelLockType::None, false, "HOT", false},
        {"no tag", ShowInPage::Library, app::LevelTagType::None, app::LevelLockType::None, false, "", false},
        {"the gallery shows no tag", ShowInPage::My, app::LevelTagType::New, app::LevelLockType::None, false, "",
         false},
        {"locked by an advert", ShowInPage::Library, app::LevelTagType::None, app::LevelLockType::AD, false, "", true},
        {"unlocked already", ShowInPage::Library, app::LevelTagType::None, app::LevelLockType::AD, true, "", false},
    };
    LevelItemController& tile = NewTile();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = MakeLevel("badge-" + std::to_string(n++));
        level->LevelTag = c.tag;
        level->LevelLock = c.lock;
        level->LevelSave->LevelUnlocked = c.unlocked;
        Show(tile, level, c.page);
        EXPECT_EQ(tile.imageTag.ActiveSelf(), !c.badge.empty());
        if (!c.badge.empty()) {
            EXPECT_EQ(tile.imageTag.Find("Text")->GetComponent<ui::Text>()->GetText(), c.badge);
        }
        EXPECT_EQ(tile.imageLock.ActiveSelf(), c.locked);
        EXPECT_FALSE(tile.date.ActiveSelf()) << "only daily tiles show the day";
    }
}

TEST_F(LevelItemControllerTest, ADailyTileShowsTheDayOfItsOnlineDateWithoutTimeZone) {
    LevelItemController& tile = NewTile();
    auto level = MakeLevel("daily-15");
    // This is exactly 19676 days of 86400 seconds, so one second less falls on the 14th. Any shift
    // into a local zone would break one of the two checks: an hour ahead turns the second into the
    // 15th, an hour behind turns the first into the 14th.
    level->LevelOnlineDate = 1700006400;  // 2023-11-15 00:00:00
    Show(tile, level, ShowInPage::Daily);
    EXPECT_TRUE(tile.date.ActiveSelf());
    EXPECT_EQ(tile.dateText.GetText(), "15");
    level->LevelOnlineDate = 1700006400 - 1;
    Show(tile, level, ShowInPage::Daily);
    EXPECT_EQ(tile.dateText.GetText(), "14");
}

TEST_F(LevelItemControllerTest, ASaveShowsOnTheTilesOfEveryPageAtOnce) {
    auto level = MakeLevel("shared");
    LevelItemController& library = NewTile(0);
    LevelItemController& gallery = NewTile(1);
    Show(library, level, ShowInPage::Library);
    Show(gallery, level, ShowInPage::My);
    EXPECT_EQ(library.rateText.GetText(), "");

    // Both tiles hold the same level object. Its fields are changed first and OnChanged comes
    // last, as that call is what makes the tiles read the new values without being bound again.
    level->LevelSave->LevelRate = 42;
    level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1, 2, 3};
    level->OnChanged();
    EXPECT_EQ(library.rateText.GetText(), "42%");
    EXPECT_EQ(gallery.rateText.GetText(), "42%");

    // A tile bound to another level lets the first one go.
    Show(library, MakeLevel("other"));
    level->LevelSave->LevelRate = 100;
    level->OnChanged();
    // The empty text alone would prove little, since a completed tile has no percentage either.
    // The missing completed mark shows that the tile no longer listens to the first level.
    EXPECT_EQ(library.rateText.GetText(), "");
    EXPECT_FALSE(library.rateCompleted.ActiveSelf());
    EXPECT_TRUE(gallery.rateCompleted.ActiveSelf());
}

TEST_F(LevelItemControllerTest, ExposureIsReportedOnceAfterOneAndAHalfSecondsOfFullVisibility) {
    LevelItemController& tile = NewTile();
    auto level = MakeLevel("seen");
    ShowLoaded(tile, level);
    visible = true;
    // The checks fall at 0.5, 1.0 and 1.5 seconds. Stepping to 1.4 and then to 1.6 leaves a margin
    // of 0.1 on both sides of the third.
    Step(1400ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 0) << "two checks of half a second are not enough";
    Step(200ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 1);
    EXPECT_TRUE(level->IsExposed);
    Step(3000ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 1) << "a level is reported once per run";
}

TEST_F(LevelItemControllerTest, VisibleChecksAddUpAcrossStretchesAndPartialVisibilityNeverCounts) {
    LevelItemController& tile = NewTile();
    auto level = MakeLevel("glimpsed");
    ShowLoaded(tile, level);
    // The flag is still false here, so ten checks pass without adding any time.
    Step(5000ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 0) << "a tile that is never wholly on screen is not reported";

    ShowLoaded(tile, level);
    visible = true;
    Step(1100ms);  // two visible checks
    visible = false;
    Step(2000ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 0);
    EXPECT_FLOAT_EQ(tile.TimerExposed(), 1.0f) << "leaving the view does not reset the time seen";
    visible = true;
    // A stretch of 600 ms holds at least one half-second check, which lifts the time seen from 1.0
    // to 1.5.
    Step(600ms);
    EXPECT_EQ(CountEvents("display_img_gallery"), 1);
}

TEST_F(LevelItemControllerTest, ASecondTapWithinHalfASecondOpensNothing) {
    LevelItemController& first = NewTile(0);
    LevelItemController& second = NewTile(1);
    // Both levels are at 100 percent, and a tap on them leads to the Result page.
    Show(first, MakeLevel("first", 100, 5), ShowInPage::Library, 4);
    Show(second, MakeLevel("second", 100, 5), ShowInPage::Library, 9);

    Tap(first.GetNode());
    Step(300ms);
    Tap(second.GetNode());
    EXPECT_EQ(shownPages, (std::vector<app::PageType>{app::PageType::Result}));
    EXPECT_EQ(gaming->LevelItemIndex, 4);
    EXPECT_EQ(gaming->CurrentLevelData->Uuid(), "first");

    // The second tile is now tapped about 600 ms after the accepted tap but 300 ms after the
    // refused one. That it opens shows that a refused tap does not start the delay anew, and the
    // refusal before it shows that the delay is shared between tiles.
    Step(300ms);
    Tap(second.GetNode());
    EXPECT_EQ(shownPages, (std::vector<app::PageType>{app::PageType::Result, app::PageType::Result}));
    EXPECT_EQ(gaming->CurrentLevelData->Uuid(), "second");
    EXPECT_EQ(gaming->OpenFromCategory, "Animals");
    EXPECT_EQ(gaming->OpenFromPage, ShowInPage::Library);

    // Waiting past the half second leaves DataCleaning as the one reason for the refusal.
    Step(600ms);
    gaming->DataCleaning = true;
    Tap(first.GetNode());
    EXPECT_EQ(shownPages.size(), 2u) << "no level opens while a level's data is being deleted";
}

TEST_F(LevelItemControllerTest, AcceptedTapsCountAndReportTheLevel) {
    LevelItemController& library = NewTile(0);
    LevelItemController& daily = NewTile(1);
    Show(library, MakeLevel("counted", 100, 5), ShowInPage::Library, 2);
    Show(daily, MakeLevel("today", 100, 5), ShowInPage::Daily, 0);

    Tap(library.GetNode());
    Step(600ms);
    Tap(daily.GetNode());
    Step(600ms);
    Tap(daily.GetNode());

    EXPECT_EQ(appModel->DailyClickLevelCount.Get(), 3);
    EXPECT_EQ(appModel->CurrentClickLevelCount.Get(), 3);
    EXPECT_EQ(appModel->CurrentDailyClickCount.Get(), 2) << "only daily tiles count towards the daily clicks";
    // The first daily tap adds day1_daily_1img_click and the second adds no such event, although
    // both are counted. `visible` stays false, so no exposure event mixes into the list.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"click_img_life_1", "click_img_gallery", "click_img_life_2",
                                                      "click_img_gallery", "day1_daily_1img_click", "click_img_life_3",
                                                      "click_img_gallery"}));
    std::vector<std::string> detail;
    // Index 1 is the click_img_gallery event of the first tap. The values are compared as a list,
    // so their order matters too, and place is the index given to Show.
    for (const auto& [key, value] : tracker->RecentEvents()[1].Values.value())
        detail.push_back(key + "=" + analytics::TrackValueText(value));
    EXPECT_EQ(detail,
              (std::vector<std::string>{"id=counted", "cause=Library", "place=2", "complete_category_kind=Animals",
                                        "arrangement_method=Animals", "particular_kind=None", "img_num=1"}));
}

}  // namespace
}  // namespace hp::screens::test
