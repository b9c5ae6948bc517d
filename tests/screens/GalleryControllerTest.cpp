/*
 * Plays the gallery page through the shell with taps and drags and checks what its two grids show:
 * page 0 holds the levels in progress, page 1 the completed ones. Levels enter the store through
 * the same call as a save, either before the page opens or while it exists, so both the first fill
 * and later changes are covered. The page must have been opened before a grid or tile is read, and
 * frames must be stepped after each input so that animations and tile binding can catch up.
 */
#include "screens/gallery/GalleryController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "screens/gallery/GalleryEmptyAnimationController.h"

namespace hp::screens::test {
namespace {

using app::PageType;
using Uuids = std::vector<std::string>;

TEST_F(GalleryTest, WithNoPicturesBothTabsShowTheirPulsingArtAndTheButtonLeadsToTheLibrary) {
    OpenGallery();
    for (int page : {0, 1}) {
        EXPECT_TRUE(Grid(page).EmptyShown()) << page;
        EXPECT_EQ(0, Grid(page).grid.ItemCount()) << page;
    }
    auto* pulse = Grid(0).emptyState.GetComponentInChildren<GalleryEmptyAnimationController>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->Pulsing());
    // Over two seconds the art swings between its size and a tenth more, and no further.
    float smallest = 2;
    // The starting bounds, 2 and 0, lie outside the expected range, so the first frame replaces
    // both.
    float largest = 0;
    // 125 frames of 16 ms make the two seconds. The checks below need both ends of the swing to be
    // reached, so a much shorter run could miss one.
    for (int frame = 0; frame < 125; ++frame) {
        platform->StepFrames(1);
        smallest = std::min(smallest, pulse->rectTransform.LocalScale.x);
        largest = std::max(largest, pulse->rectTransform.LocalScale.x);
    }
    EXPECT_NEAR(1.0f, smallest, 0.01f);
    EXPECT_NEAR(1.1f, largest, 0.01f);

    Tap(Grid(0).buttonEmpty.GetNode());
    Step(200ms);
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
}

TEST_F(GalleryTest, SavesFillTheGridsMostRecentFirstAndCompletionMovesATileAcrossEvenWhileHidden) {
    OpenGallery();
    // Leaving for the library hides the gallery page but keeps it, so its grids can still be read
    // below.
    Tap("NavLibrary");
    Step(200ms);
    ASSERT_EQ(PageType::Library, appModel->CurrentPageType);

    Paint("a", 40, 0);
    Paint("b", 20, 1);
    EXPECT_EQ(2, Grid(0).grid.ItemCount()) << "the hidden page follows the store at once";
    EXPECT_FALSE(Grid(0).EmptyShown());
    // The uuid is already stored, so this changes the rate of the same level instead of adding
    // one: the first grid goes from 2 to 1 and the second from 0 to 1.
    Paint("a", 100);
    EXPECT_EQ(1, Grid(0).grid.ItemCount());
    EXPECT_EQ(1, Grid(1).grid.ItemCount());
    EXPECT_FALSE(Grid(0).EmptyShown());
    EXPECT_FALSE(Grid(1).EmptyShown());
    Paint("c", 60, 2);

    Tap("NavGallery");
    // Shown skips items that have no bound tile, so the grids need frames on the visible page
    // before their order is read.
    Step(300ms);
    EXPECT_EQ((Uuids{"c", "b"}), Shown(0));
    EXPECT_EQ((Uuids{"a"}), Shown(1));
    EXPECT_EQ(level::ShowInPage::My, Tile(0, 0).Page());

    Paint("d", 100, 3);
    Step(100ms);
    EXPECT_EQ((Uuids{"d", "a"}), Shown(1)) << "the newest completed level comes first";
    EXPECT_EQ((Uuids{"c", "b"}), Shown(0));
}

TEST_F(GalleryTest, TheTabsSnapThePagerAndFollowItAndASidewaysSwipeTurnsIt) {
    // The rates run from 30 to 41, so all twelve levels land in the first grid and give it enough
    // height to scroll.
    for (int i = 0; i < 12; ++i) Paint(Numbered("p", i), 30 + i, i);
    OpenGallery();
    GallerySwitcherController& inProgress = Page().buttonInProgress;
    GallerySwitcherController& completed = Page().buttonCompleted;
    EXPECT_TRUE(inProgress.Selected());
    EXPECT_FALSE(completed.Selected());

    Tap("TabCompleted");
    Step(1500ms);
    EXPECT_EQ(1, Page().galleryList.SnapNearestIndex());
    EXPECT_FALSE(inProgress.Selected());
    EXPECT_TRUE(completed.Selected());
    EXPECT_FLOAT_EQ(1, completed.imageSelected.Alpha());
    EXPECT_FLOAT_EQ(0, inProgress.imageSelected.Alpha());
    EXPECT_TRUE(completed.textName.Bold());

    ui::Node& pager = Page().galleryList.GetNode();
    const gfx::Vector2 middle = pager.LocalRect().Center();
    const float width = pager.Size().x;
    // The drag covers two thirds of the pager's width and rests before lifting, so the page turns
    // by distance and not by a flick.
    Drag(pager, {middle.x - width / 3, middle.y}, {middle.x + width / 3, middle.y});
    Step(1500ms);
    EXPECT_EQ(0, Page().galleryList.SnapNearestIndex()) << "a swipe to the right turns back to the first page";
    EXPECT_TRUE(inProgress.Selected());

    ui::Node& grid = Grid(0).grid.GetNode();
    const gfx::Vector2 centre = grid.LocalRect().Center();
    // Read before the drag, because the check is on the movement and not on an absolute position.
    const float before = Grid(0).grid.Scroll().ContentPosition().y;
    Drag(grid, {centre.x, centre.y - 200}, {centre.x, centre.y + 200});
    Step(300ms);
    // Only 100 of the 400 units dragged are asked for, so the test does not depend on the exact
    // travel.
    EXPECT_GT(Grid(0).grid.Scroll().ContentPosition().y, before + 100) << "an upward drag scrolls the grid";
    EXPECT_EQ(0, Page().galleryList.SnapNearestIndex()) << "and leaves the pager where it was";
}

TEST_F(GalleryTest, GalleryTilesShowNoTagAndReportNoExposure) {
    auto level = NewLevel("tagged");
    // The level does carry a tag, so a hidden tag on the tile is the gallery's doing. Paint would
    // save the level without one.
    level->LevelTag = app::LevelTagType::New;
    level->LevelSave->LevelRate = 37;
    level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{4};
    SeedThumbnail("tagged", 1);
    Run(gallery->CheckAndSaveLevel(level));
    OpenGallery();
    // The absence of an exposure event means something only after the tile has been in view for a
    // while, hence the long wait.
    Step(3000ms);
    LevelItemController& tile = Tile(0, 0);
    EXPECT_FALSE(tile.imageTag.ActiveSelf());
    EXPECT_EQ("37%", tile.rateText.GetText());
    EXPECT_EQ(0, CountEvents("display_img_gallery"));
}

TEST_F(GalleryTest, TappingATileOpensTheContinueDialogForALevelInProgressAndTheResultForAFinishedOne) {
    Paint("done", 100, 0);
    Paint("half", 50, 1);
    OpenGallery();
    // Each grid holds a single level here, so index 0 is "half" on this page and "done" on the
    // other.
    Tap(Tile(0, 0).GetNode());
    Step(600ms);
    EXPECT_EQ(std::vector<std::string>{"Continue"}, Popups());
    EXPECT_EQ("half", gaming->CurrentLevelData->Uuid());
    // The dialog has to be closed before the tab beneath it is tapped.
    PressBack();
    Step(600ms);
    EXPECT_TRUE(Popups().empty());

    Tap("TabCompleted");
    Step(800ms);
    Tap(Tile(1, 0).GetNode());
    Step(100ms);
    EXPECT_EQ(PageType::Result, shownPages.back());
}

}  // namespace
}  // namespace hp::screens::test
