// The colour palette on a canvas: which buttons it builds and when, what it selects, how a finished
// group's button leaves the strip, how the strip scrolls to a selection, and the number's colour.
#include "painting/GamingGroupListController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "painting/GamingGroupItemController.h"
#include "platform/gfx/Contrast.h"
#include "platform/ui/UiTestSupport.h"
#include "support/PaintingLevel.h"
#include "support/TestApp.h"

namespace hp::painting {
namespace {

using test::PaintingLevel;

constexpr float kFrame = 0.05f;

// `count` groups of two regions each, in a spread of colours.
PaintingLevel MakeLevel(int count) {
    std::vector<test::RegionSpec> regions;
    std::vector<app::FillColor> colors;
    for (int g = 1; g <= count; ++g) {
        const std::int32_t top = 10 * g;
        regions.push_back({.index = 2 * g - 1, .group = g, .left = 10, .top = top, .right = 14, .bottom = top + 4});
        regions.push_back({.index = 2 * g, .group = g, .left = 20, .top = top, .right = 24, .bottom = top + 4});
        colors.push_back({static_cast<std::uint8_t>(10 * g), 120, 200, 255});
    }
    return PaintingLevel::Make(regions, colors);
}

void Finish(level::LevelGroupData& group) { group.SetFillCount(static_cast<std::int32_t>(group.Regions.Size())); }

class GamingGroupListControllerTest : public hp::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas->SetScreenSize({750, 400});
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
    }
    // The buttons let go of their groups as they are destroyed, so the canvas goes before the level.
    void TearDown() override { canvas.reset(); }

    // A strip along the bottom of the canvas, 750 units wide.
    GamingGroupListController& Palette() {
        ui::Node& strip = canvas->Root().AddChild("Palette");
        strip.SetAnchors({0, 0}, {1, 0});
        strip.Pivot = {0.5f, 0};
        strip.SizeDelta = {0, GamingGroupListController::kStripHeight};
        return strip.AddComponent<GamingGroupListController>();
    }

    void Init(GamingGroupListController& palette) {
        palette.Init(
            level.groups, [this](std::int32_t index) { selections.push_back(index); }, *config);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            canvas->Update(kFrame);
            canvas->EndFrame();
        }
    }

    static int Buttons(const GamingGroupListController& palette) {
        int count = 0;
        for (const auto& item : palette.groupItems()) count += item.Get() != nullptr;
        return count;
    }
    static GamingGroupItemController& Item(const GamingGroupListController& palette, std::int32_t index) {
        auto* item = palette.groupItems().at(static_cast<std::size_t>(index - 1)).Get();
        EXPECT_NE(item, nullptr) << "no button for group " << index;
        return *item;
    }
    static float X(const GamingGroupListController& palette, std::int32_t index) {
        return Item(palette, index).GetNode().AnchoredPosition.x;
    }
    void TapButton(const GamingGroupListController& palette, std::int32_t index) {
        Tap(Item(palette, index).rectMove().LocalToScreenPoint({0, 0}));
    }

    PaintingLevel level;
    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::ConfigModel* config = nullptr;
    std::vector<std::int32_t> selections;
};

TEST_F(GamingGroupListControllerTest, TenButtonsAtOnceAndTheRestOnDelayInit) {
    level = MakeLevel(25);
    auto& palette = Palette();
    Init(palette);
    EXPECT_EQ(Buttons(palette), 10);
    EXPECT_EQ(palette.groupItems().size(), 10u);
    EXPECT_EQ(selections, std::vector<std::int32_t>{1});
    EXPECT_EQ(palette.selectedIndex(), 1);

    palette.DelayInit(level.groups);
    EXPECT_EQ(Buttons(palette), 25);
    EXPECT_EQ(selections, std::vector<std::int32_t>{1}) << "the later buttons select nothing";
    ui::Node& last = palette.groupContent().Child(24);
    EXPECT_EQ(last.Name(), "PaletteItem");
    EXPECT_NE(last.Find("25"), nullptr) << "the group's Index names the button's child";
    EXPECT_EQ(last.GetComponent<GamingGroupItemController>()->index(), 25);
}

TEST_F(GamingGroupListControllerTest, FinishedGroupsGetNoButtonAndTheFirstUnfinishedIsSelected) {
    level = MakeLevel(5);
    Finish(level.Group(1));
    Finish(level.Group(2));
    level.Group(3).SetFillCount(1);
    auto& palette = Palette();
    Init(palette);

    ASSERT_EQ(palette.groupItems().size(), 5u);
    EXPECT_EQ(palette.groupItems()[0].Get(), nullptr);
    EXPECT_EQ(palette.groupItems()[1].Get(), nullptr);
    EXPECT_EQ(Buttons(palette), 3);
    EXPECT_EQ(selections, std::vector<std::int32_t>{3});
    EXPECT_EQ(X(palette, 3), 16) << "group 3 opens the strip";

    Frames(2);
    EXPECT_FLOAT_EQ(Item(palette, 3).imageProgress().FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(Item(palette, 3).rectMove().AnchoredPosition.y, GamingGroupItemController::kRaisedY);
    level.Group(4).SetFillCount(1);
    Frames(2);
    EXPECT_FLOAT_EQ(Item(palette, 4).imageProgress().FillAmount(), 0.5f) << "a fill shows on the button in 0.1 s";
}

TEST_F(GamingGroupListControllerTest, WithoutAutoSwitchNothingIsSelectedUntilAButtonIsTapped) {
    config->SetSettingAutoSwitchColor(false);
    level = MakeLevel(4);
    auto& palette = Palette();
    palette.Init(
        level.groups,
        [&](std::int32_t index) {
            selections.push_back(index);
            selections.push_back(palette.selectedIndex());  // the handler hears of it first
        },
        *config);
    Frames(2);
    EXPECT_EQ(palette.selectedIndex(), -1);
    EXPECT_TRUE(selections.empty());
    for (std::int32_t index = 1; index <= 4; ++index)
        EXPECT_EQ(Item(palette, index).rectMove().AnchoredPosition.y, 0) << "group " << index;

    TapButton(palette, 2);
    EXPECT_EQ(selections, (std::vector<std::int32_t>{2, -1}));
    EXPECT_EQ(palette.selectedIndex(), 2);
    Frames(2);
    EXPECT_FLOAT_EQ(Item(palette, 2).rectMove().AnchoredPosition.y, GamingGroupItemController::kRaisedY);
    EXPECT_FLOAT_EQ(Item(palette, 2).imageProgress().Alpha(), 0.7f);

    TapButton(palette, 3);
    EXPECT_EQ(selections, (std::vector<std::int32_t>{2, -1, 3, 2}));
    Frames(2);
    EXPECT_FLOAT_EQ(Item(palette, 2).rectMove().AnchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(Item(palette, 2).imageProgress().Alpha(), 0.3f);
    EXPECT_FLOAT_EQ(Item(palette, 3).rectMove().AnchoredPosition.y, GamingGroupItemController::kRaisedY);
}

TEST_F(GamingGroupListControllerTest, AFinishedGroupHandsOverForwardFirstThenToTheNearestOnTheLeft) {
    level = MakeLevel(4);
    auto& palette = Palette();
    Init(palette);
    palette.OnSelectGroup(2);

    palette.RemoveSelectedItem();
    EXPECT_EQ(palette.selectedIndex(), 2) << "removal keeps the selection";
    palette.TrySelectNewGroup(true);
    EXPECT_EQ(palette.selectedIndex(), 3) << "the next group to the right comes first";

    palette.RemoveSelectedItem();
    palette.TrySelectNewGroup(true);
    EXPECT_EQ(palette.selectedIndex(), 4);

    Frames(10);  // groups 2 and 3 are gone
    palette.RemoveSelectedItem();
    palette.TrySelectNewGroup(false);
    EXPECT_EQ(palette.selectedIndex(), 4) << "without auto switch the selection stays";
    palette.TrySelectNewGroup(true);
    EXPECT_EQ(palette.selectedIndex(), 1) << "the last button on the right hands over to the nearest on its left";
    EXPECT_EQ(selections, (std::vector<std::int32_t>{1, 2, 3, 4, 1}));

    Frames(10);
    palette.RemoveSelectedItem();
    palette.TrySelectNewGroup(true);
    EXPECT_EQ(palette.selectedIndex(), 1) << "with no button left nothing is selected";
}

TEST_F(GamingGroupListControllerTest, ARemovedButtonShrinksAwayAndTheStripClosesTheGap) {
    level = MakeLevel(3);
    auto& palette = Palette();
    Init(palette);
    EXPECT_EQ(X(palette, 2), 136);
    EXPECT_EQ(X(palette, 3), 256);

    palette.RemoveSelectedItem();
    Frames(4);  // 0.2 s
    EXPECT_GT(X(palette, 2), 16);
    EXPECT_LT(X(palette, 2), 136);
    EXPECT_LT(Item(palette, 1).canvasGroup().Alpha(), 1);

    Frames(4);  // 0.4 s
    EXPECT_EQ(palette.groupItems()[0].Get(), nullptr) << "the faded button is destroyed";
    EXPECT_FALSE(level.Group(1).ProgressChanged) << "and no longer listens to its group";
    EXPECT_FLOAT_EQ(X(palette, 2), 16);
    EXPECT_FLOAT_EQ(X(palette, 3), 136);
}

TEST_F(GamingGroupListControllerTest, TheStripScrollsTheSelectedButtonToTheMiddleWithinItsEnds) {
    level = MakeLevel(25);
    auto& palette = Palette();
    Init(palette);
    palette.DelayInit(level.groups);
    // Slots of 120 after 16 of padding, a content 3032 wide in a strip 750 wide.
    struct Case {
        std::int32_t index;
        float contentX;
    };
    const Case cases[] = {
        {20, -1981},  // centred
        {21, -2101},  // centred: its right neighbour still ends inside the content
        {22, -2282},  // the end: centring would leave less than a button after it
        {3, 0},       // the start
        {25, -2282},
    };
    for (const auto& c : cases) {
        palette.OnSelectGroup(c.index);
        Frames(10);
        EXPECT_NE(palette.groupContent().AnchoredPosition.x, c.contentX) << "still on its way at 0.5 s";
        Frames(11);
        EXPECT_FLOAT_EQ(palette.groupContent().AnchoredPosition.x, c.contentX) << "group " << c.index;
    }
}

// The palette's number takes the ink that contrasts most with its disc; the rows are colours on which the
// earlier hue rule put white numbers that could not be read, and colours it already got right.
TEST(GamingGroupItemController, NumberTextColor) {
    const gfx::Color black{0, 0, 0, 1};
    const gfx::Color white{1, 1, 1, 1};
    struct Case {
        gfx::Color color;
        gfx::Color text;
        const char* why;
    };
    const Case cases[] = {
        {{0.85f, 0.85f, 0.85f, 1}, black, "light grey (white gave 1.5:1)"},
        {{0.65f, 0.78f, 0.91f, 1}, black, "pastel blue (white gave 1.8:1)"},
        {{1, 0.7f, 0.8f, 1}, black, "pink of saturation 0.3"},
        {{1, 0.74f, 0, 1}, black, "orange"},
        {{1.0f, 0.9f, 0.2f, 1}, black, "bright yellow"},
        {{1, 1, 1, 1}, black, "white"},
        {{1, 0, 0, 1}, black, "pure red: black 5.3:1 beats white 4.0:1"},
        {{0.8f, 0, 0, 1}, white, "deep red"},
        {{0.1f, 0.2f, 0.5f, 1}, white, "navy"},
        {{0.26f, 0.26f, 0.26f, 1}, white, "dark grey"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const gfx::Color text = GamingGroupItemController::NumberTextColor(c.color);
        EXPECT_FLOAT_EQ(text.r, c.text.r);
        EXPECT_FLOAT_EQ(text.a, c.text.a);
        EXPECT_GE(gfx::ContrastRatio(text, c.color), gfx::kReadableContrast);
    }
}

}  // namespace
}  // namespace hp::painting
