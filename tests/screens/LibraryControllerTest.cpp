#include "screens/library/LibraryController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "app/Commands.h"
#include "screens/library/LevelListController.h"
#include "screens/library/LibraryGeometry.h"

namespace hp::screens::test {
namespace {

// What a drag loses before it begins: the event system's 10 pixels, in canvas units on the test's phone.
constexpr float kDragThreshold = 16;

class LibraryControllerTest : public LibraryTest {
protected:
    // The catalogue: "For You" third, then categories of the sizes given.
    void MakeCatalogue(const std::vector<int>& sizes) {
        std::vector<catalogue::CategoryData> categories;
        const char* names[] = {"Animals", "Flowers", "For You", "Mandalas", "Ocean", "Cities", "Food", "Patterns"};
        for (std::size_t i = 0; i < sizes.size(); ++i)
            categories.push_back(Category(static_cast<std::int32_t>(100 + i), names[i % 8], sizes[i]));
        library->CategoryDefaultIndex = 2;
        SetCategories(std::move(categories));
    }

    LibraryController& OpenLibrary() {
        ui::Node& page = LibraryController::Build(host->Root(), Context());
        auto& controller = *page.GetComponent<LibraryController>();
        Launch();
        page.SetActive(true);
        EXPECT_TRUE(platform->RunUntil([&] { return controller.Started(); })) << "the library did not start";
        Step(500ms);
        return controller;
    }

    static LevelListController& Page(LibraryController& library, int index) {
        ui::Node* page = library.ssvLevelList.ShownItem(index);
        if (!page) throw std::runtime_error("page " + std::to_string(index) + " is not shown");
        return *page->GetComponent<LevelListController>();
    }

    // The names of the items the page's grid shows, counted.
    static std::map<std::string, int> ShownItems(LevelListController& page) {
        std::map<std::string, int> names;
        ui::RecyclingStaggeredGrid& grid = page.ssvLevelListStaggered.Grid();
        for (int index : grid.ShownIndices()) ++names[grid.ShownItem(index)->Name()];
        return names;
    }

    static float PageWidth(LibraryController& library) { return library.ssvLevelList.GetNode().Size().x; }
    static float PagerOffset(LibraryController& library) { return -library.ssvLevelList.Content().AnchoredPosition.x; }
    static float HeaderScroll(LibraryController& library) { return library.mainScrollRect.ContentPosition().y; }
    static float GridScroll(LevelListController& page) {
        return page.ssvLevelListStaggered.Scroll().ContentPosition().y;
    }

    // A finger drag between two points of the node, in its local units, over `frames` frames.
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
        // Held still before lifting, so that no fling follows.
        for (int i = 0; i < 20; ++i) {
            platform->MouseMove(end);
            platform->StepFrames(1);
        }
        platform->MouseUp(end);
        platform->StepFrames(1);
    }

    // A fling: `distance` units to the left across the node's middle in `frames` frames of 16 ms, lifted
    // while still moving.
    void SwipeLeft(ui::Node& node, float distance, int frames) {
        const gfx::Vector2 middle = node.LocalRect().Center();
        const gfx::Vector2 start = node.LocalToScreenPoint({middle.x + distance / 2, middle.y});
        const gfx::Vector2 end = node.LocalToScreenPoint({middle.x - distance / 2, middle.y});
        platform->MouseDown(start);
        platform->StepFrames(1);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            platform->MouseMove({start.x + (end.x - start.x) * t, start.y});
            platform->StepFrames(1);
        }
        platform->MouseUp(end);
        platform->StepFrames(1);
    }

    ui::Node& Tab(LibraryController& library, int index) {
        return library.CategoryItems()[static_cast<std::size_t>(index)]->GetNode();
    }
};

TEST_F(LibraryControllerTest, EachGridShowsItsLevelsFillersForTheLastRowAndOneFooter) {
    MakeCatalogue({5, 6, 3});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    ASSERT_EQ(appModel->LevelsPerRow, 2);

    EXPECT_EQ(ShownItems(Page(library, 0)),
              (std::map<std::string, int>{{"LevelItem", 5}, {"EmptyBig", 1}, {"Empty", 1}}));
    library.SetLevelListFocus(1);
    Step(1000ms);
    EXPECT_EQ(ShownItems(Page(library, 1)), (std::map<std::string, int>{{"LevelItem", 6}, {"Empty", 1}}));
    ui::Node& footer = *Page(library, 1).ssvLevelListStaggered.Grid().ShownItem(7 - 1);
    EXPECT_TRUE(footer.Find("Loading")->ActiveSelf()) << "a page of 6 is shorter than 48, yet the list has not ended";
}

TEST_F(LibraryControllerTest, TabsAndPagesFollowEachOther) {
    MakeCatalogue({4, 4, 4, 4, 4, 4, 4, 4});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    const float width = PageWidth(library);
    ASSERT_EQ(library.CurrentCategoryIndex(), 0) << "without the For You rule the first category is focused";
    EXPECT_TRUE(library.CategoryItems()[0]->Selected());

    // Four tabs away: the pager shows page 3 at once and glides to page 4.
    Tap(Tab(library, 4));
    EXPECT_GE(PagerOffset(library), 3 * width);
    EXPECT_LT(PagerOffset(library), 4 * width);
    Step(1500ms);
    EXPECT_FLOAT_EQ(PagerOffset(library), 4 * width);
    EXPECT_EQ(library.CurrentCategoryIndex(), 4);
    EXPECT_TRUE(library.CategoryItems()[4]->Selected());
    EXPECT_FALSE(library.CategoryItems()[0]->Selected());

    // A neighbour: nudged one unit towards it, then the glide.
    Tap(Tab(library, 3));
    EXPECT_LE(PagerOffset(library), 4 * width - 1);
    EXPECT_GT(PagerOffset(library), 3 * width);
    Step(1500ms);
    EXPECT_FLOAT_EQ(PagerOffset(library), 3 * width);
    EXPECT_EQ(library.CurrentCategoryIndex(), 3);

    // A swipe across the grid turns the page, and the tab bar brings the new tab to its middle.
    ui::Node& grid = Page(library, 3).ssvLevelListStaggered.GetNode();
    const gfx::Vector2 middle = grid.LocalRect().Center();
    Drag(grid, {middle.x + 0.3f * width, middle.y}, {middle.x - 0.3f * width, middle.y});
    Step(1500ms);
    EXPECT_FLOAT_EQ(PagerOffset(library), 4 * width);
    EXPECT_EQ(library.CurrentCategoryIndex(), 4);
    ui::Node& tab = Tab(library, 4);
    ui::Node& tabs = *library.categoryScrollRect.Content();
    const auto centred = CategoryScrollTarget(tab.AnchoredPosition.x, tab.Size().x, tabs.Size().x,
                                              library.categoryScrollRect.GetNode().Size().x);
    ASSERT_TRUE(centred.has_value()) << "eight tabs are wider than a phone";
    EXPECT_FLOAT_EQ(tabs.AnchoredPosition.x, *centred);

    // Tapping the tab that is already selected does nothing.
    Tap(Tab(library, 4));
    EXPECT_FLOAT_EQ(PagerOffset(library), 4 * width);
}

// A fast swipe turns one page, also when the next swipe follows before the pager has come to rest: the page
// is chosen as the finger lifts, not where the fling's inertia would have carried the pager.
TEST_F(LibraryControllerTest, AFastSwipeTurnsOnePage) {
    MakeCatalogue({6, 2, 6, 6, 6});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    const float width = PageWidth(library);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("swipe to page " + std::to_string(page));
        SwipeLeft(Page(library, page - 1).ssvLevelListStaggered.GetNode(), 450, 19);
        Step(600ms);
        EXPECT_LE(PagerOffset(library), static_cast<float>(page) * width + 1) << "glided past the page";
    }
    Step(1500ms);
    EXPECT_FLOAT_EQ(PagerOffset(library), 3 * width);
    EXPECT_EQ(library.CurrentCategoryIndex(), 3);
    for (int page = 2; page >= 1; --page) {
        SCOPED_TRACE("a slow drag back to page " + std::to_string(page));
        ui::Node& grid = Page(library, page + 1).ssvLevelListStaggered.GetNode();
        const gfx::Vector2 middle = grid.LocalRect().Center();
        Drag(grid, {middle.x - 0.3f * width, middle.y}, {middle.x + 0.3f * width, middle.y});
        Step(1500ms);
        EXPECT_FLOAT_EQ(PagerOffset(library), static_cast<float>(page) * width);
    }
}

// On a slow first launch a category has no level yet: its grid shows placeholder tiles, not a lone
// "Loading more pictures…", and the levels take their places once they arrive.
TEST_F(LibraryControllerTest, AGridWithoutLevelsYetShowsPlaceholderTilesUntilTheyArrive) {
    std::vector<catalogue::CategoryData> categories{Category(100, "Animals", 4)};
    auto waiting = std::make_shared<catalogue::LevelDataList>(*bus, library->LevelPool(), 101, "cat-101", 48);
    categories.insert(categories.begin(), {101, "cat-101", "Flowers", "Flowers", waiting});
    library->CategoryDefaultIndex = 0;
    SetCategories(std::move(categories));
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    ASSERT_FALSE(waiting->GetEnding());
    LevelListController& page = Page(library, 0);
    EXPECT_EQ(ShownItems(page), (std::map<std::string, int>{{"Placeholder", 3 * 2}, {"Empty", 1}}));
    ui::Node& placeholder = *page.ssvLevelListStaggered.Grid().ShownItem(0);
    EXPECT_TRUE(placeholder.Find("Loading")->ActiveSelf()) << "the tiles' image icon";
    ui::Node& footer = *page.ssvLevelListStaggered.Grid().ShownItem(6);
    EXPECT_FALSE(footer.Find("Loading")->ActiveInHierarchy()) << "no words under the placeholders";

    LoadPage(*waiting, 101, Levels("cat-101", 3));
    page.OnListLoadCompleted(false);
    Step(100ms);
    EXPECT_EQ(ShownItems(page)["Placeholder"], 0);
    EXPECT_EQ(ShownItems(page)["LevelItem"], 3);
}

TEST_F(LibraryControllerTest, ANewPlayerStartsOnForYouUntilTheConfiguredDayHasPassed) {
    MakeCatalogue({3, 3, 3, 3});
    config->ForYouShowDays = 3;
    const async::LocalTime firstRun = appModel->FirstRunTime();
    struct Case {
        int hours;  // since the first run
        int page;
    };
    for (const Case& c : {Case{49, 2}, Case{73, 0}}) {
        SCOPED_TRACE("day " + std::to_string(c.hours / 24 + 1));
        app.driver.clock.SetLocalNow(firstRun + std::chrono::hours(c.hours));
        ASSERT_EQ(appModel->CurrentDay(), c.hours / 24 + 1);
        LibraryController& library = OpenLibrary();
        EXPECT_EQ(library.CurrentCategoryIndex(), c.page);
        EXPECT_FLOAT_EQ(PagerOffset(library), static_cast<float>(c.page) * PageWidth(library));
        library.GetNode().Destroy();
        Step(100ms);
    }
}

TEST_F(LibraryControllerTest, AVerticalSwipeRollsTheHeaderAwayBeforeTheGridScrollsAndBack) {
    MakeCatalogue({40});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    LevelListController& page = Page(library, 0);
    ui::Node& grid = page.ssvLevelListStaggered.GetNode();
    const float header = static_cast<float>(library.NoneExposeHeight());
    const gfx::Vector2 middle = grid.LocalRect().Center();

    // Between two columns: a drag that starts off the tiles is the grid's too.
    Drag(grid, middle, {middle.x, middle.y + header / 2});
    Step(500ms);
    EXPECT_NEAR(HeaderScroll(library), header / 2, kDragThreshold);
    EXPECT_FLOAT_EQ(GridScroll(page), 0) << "the grid waits until the header has gone";

    Drag(grid, middle, {middle.x, middle.y + header + 300});
    const float left = GridScroll(page);
    Step(1000ms);
    EXPECT_NEAR(HeaderScroll(library), header + 1, 0.5f)
        << "the header rolls away by its height and one unit, as the page height rounds";
    EXPECT_GT(GridScroll(page), 200) << "the rest of the swipe scrolls the grid";
    EXPECT_FLOAT_EQ(library.groupHeader.Alpha(), 0);
    EXPECT_FALSE(library.groupHeader.BlocksRaycasts()) << "a header that has faded out lets touches through";
    EXPECT_NEAR(page.Category().LevelDataList->ScrollPosition, left, 0.5f)
        << "the category remembers where its grid was left";

    const float scrolled = GridScroll(page);
    Drag(grid, middle, {middle.x, middle.y - 150});
    Step(1000ms);
    EXPECT_NEAR(HeaderScroll(library), header + 1, 0.5f) << "a downward swipe scrolls the grid back first";
    EXPECT_GT(GridScroll(page), 0);
    EXPECT_LT(GridScroll(page), scrolled);

    Drag(grid, middle, {middle.x, middle.y - 2 * header - 600});
    Step(1000ms);
    EXPECT_NEAR(GridScroll(page), 0, 0.5f);
    EXPECT_NEAR(HeaderScroll(library), 0, 0.5f) << "and then the header comes back";
    EXPECT_FLOAT_EQ(library.groupHeader.Alpha(), 1);
}

TEST_F(LibraryControllerTest, ScrollingDownAGridAsksTheCatalogueForTheNextPage) {
    MakeCatalogue({48});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    LevelListController& page = Page(library, 0);
    catalogue::LevelDataList& list = *page.Category().LevelDataList;
    ui::RecyclingStaggeredGrid& grid = page.ssvLevelListStaggered.Grid();
    library.mainScrollRect.SetContentPosition({0, static_cast<float>(library.NoneExposeHeight()) + 1});
    const float row = page.TileSide() + kGridSpacing;
    const float view = grid.GetNode().Size().y;

    auto scrollUntilShown = [&](int index) {
        for (float y = 0; !grid.ShownItem(index); y += row / 4) {
            ASSERT_LT(y, 30 * row) << "tile " << index << " never came";
            grid.Scroll().SetContentPosition({0, y});
            platform->StepFrames(1);
        }
    };
    scrollUntilShown(26);
    EXPECT_FALSE(grid.ShownItem(28)) << "rows come one at a time";
    EXPECT_FALSE(list.IsFetching()) << "the tiles up to 60 % of the levels ask for nothing";
    scrollUntilShown(28);
    EXPECT_TRUE(grid.ShownItem(29));
    EXPECT_TRUE(list.IsFetching()) << "tile 29 of 48 asks for the next page";
    EXPECT_GT(view, 0);
}

TEST_F(LibraryControllerTest, ATileBelowTheHeaderAreaIsReportedOnlyOnceItIsWhollyOnScreen) {
    MakeCatalogue({20});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();
    LevelListController& page = Page(library, 0);
    ui::RecyclingStaggeredGrid& grid = page.ssvLevelListStaggered.Grid();
    // Half a row down, so that no row ends right at an edge.
    const float halfRow = (page.TileSide() + kGridSpacing) / 2;
    grid.Scroll().SetContentPosition({0, halfRow});
    Step(3000ms);

    // On screen: below the tab bar, and above the bottom of the main area, whatever the header covers.
    const ui::Rect view = library.mainScrollRect.GetNode().CanvasRect();
    const ui::Rect shown = grid.GetNode().CanvasRect();
    const float header = static_cast<float>(library.NoneExposeHeight());
    std::vector<int> whole, cut;
    for (int index : grid.ShownIndices()) {
        ui::Node& tile = *grid.ShownItem(index);
        if (tile.Name() != "LevelItem") continue;
        const ui::Rect rect = tile.CanvasRect();
        if (rect.Y + rect.Height > shown.Y + shown.Height) continue;
        if (rect.Y >= view.Y) {
            whole.push_back(index);
        } else if (rect.Y + header >= view.Y + halfRow / 2) {
            cut.push_back(index);
        }
    }
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(cut.empty()) << "a row lies across the bottom edge";
    auto reported = [&](int index) {
        for (const auto& event : tracker->RecentEvents()) {
            if (event.Name != "display_img_gallery") continue;
            for (const auto& [key, value] : event.Values.value())
                if (key == "place" && analytics::TrackValueText(value) == std::to_string(index)) return true;
        }
        return false;
    };
    for (int index : whole) EXPECT_TRUE(reported(index)) << "tile " << index;
    for (int index : cut) EXPECT_FALSE(reported(index)) << "tile " << index;

    library.mainScrollRect.SetContentPosition({0, static_cast<float>(library.NoneExposeHeight()) + 1});
    Step(2000ms);
    for (int index : cut) EXPECT_TRUE(reported(index)) << "tile " << index << " once the header has rolled away";
}

TEST_F(LibraryControllerTest, ADeepLinkFocusesItsCategoryAndTheSettingsButtonOpensTheSettings) {
    MakeCatalogue({3, 3, 3, 3, 3, 3});
    config->ForYouShowDays = 0;
    LibraryController& library = OpenLibrary();

    bus->SendEvent(app::ComEventGoCategory{"cat-105"});
    Step(1500ms);
    EXPECT_EQ(library.CurrentCategoryIndex(), 5);
    bus->SendEvent(app::ComEventGoCategory{"no-such-category"});
    Step(1500ms);
    EXPECT_EQ(library.CurrentCategoryIndex(), 5);

    Tap(library.buttonSetting.GetNode());
    EXPECT_EQ(shownPages, (std::vector<app::PageType>{app::PageType::Setting}));
}

}  // namespace
}  // namespace hp::screens::test
