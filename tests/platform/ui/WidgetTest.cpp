#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace hp::ui {
namespace {

using test::UiTest;

class SwitchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Node& node = Place(canvas->Root(), "Vibration", {100, 100}, {0, 0});
        toggle = &node.AddComponent<Switch>(false);
        toggle->SetOnValueChanged([this](bool on) { changes.push_back(on); });
    }
    float KnobX() const { return toggle->Knob().AnchoredPosition.x; }
    // Steps the canvas frame by frame for `seconds`.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) canvas->Update(0.01f);
    }

    Switch* toggle = nullptr;
    std::vector<bool> changes;
};

TEST_F(SwitchTest, TapFlipsItAndTheKnobBouncesOver) {
    const float reach =
        theme::kSwitchWidth / 2 - theme::kSwitchKnobInset - (theme::kSwitchHeight - 2 * theme::kSwitchKnobInset) / 2;
    EXPECT_FLOAT_EQ(-reach, KnobX()) << "off: the knob on the left";
    EXPECT_EQ(theme::kSwitchTrackOff, toggle->Track().Color());

    Tap({148, 128});
    EXPECT_EQ((std::vector<bool>{true}), changes);
    EXPECT_TRUE(toggle->IsOn());
    Run(0.2f);
    EXPECT_TRUE(toggle->IsAnimating());
    const float near = KnobX();
    EXPECT_GT(near, 0) << "most of the way after two thirds of the time";
    EXPECT_LT(near, reach);
    Run(0.1f);
    EXPECT_FALSE(toggle->IsAnimating());
    EXPECT_FLOAT_EQ(reach, KnobX());
    EXPECT_EQ(theme::kSwitchTrackOn, toggle->Track().Color());
}

TEST_F(SwitchTest, SetOnShowsAStateWithoutTellingTheListener) {
    toggle->SetOn(true, false);
    EXPECT_GT(KnobX(), 0);
    EXPECT_TRUE(changes.empty());
    toggle->SetOn(false);
    Run(0.05f);
    // Turned back half-way: the next flip starts from where the knob is, with no jump.
    const float before = KnobX();
    toggle->SetOn(true);
    EXPECT_FLOAT_EQ(before, KnobX());
    Run(0.3f);
    EXPECT_GT(KnobX(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiTest, OptionGroupSelectsOneAtATime) {
    auto& group = canvas->Root().AddComponent<OptionGroup>();
    std::vector<Node*> markers;
    for (int i = 0; i < 3; ++i) {
        Node& option = Place(canvas->Root(), "Option", {i * 100.0f, 0}, {90, 90});
        option.AddComponent<Image>();
        Node& marker = option.AddChild("Selected");
        marker.AddComponent<Image>(theme::kAccent).SetShape(ImageShape::Ring(4, theme::kRadiusCard));
        markers.push_back(&marker);
        EXPECT_EQ(i, group.AddOption(option, &marker));
    }
    std::vector<int> heard;
    group.SetOnSelected([&](int index) { heard.push_back(index); });
    group.Select(2);
    EXPECT_EQ((std::vector<bool>{false, false, true}),
              (std::vector<bool>{markers[0]->ActiveSelf(), markers[1]->ActiveSelf(), markers[2]->ActiveSelf()}));
    EXPECT_TRUE(heard.empty()) << "a selection from code is silent";
    Tap({145, 45});
    EXPECT_EQ(1, group.Selected());
    EXPECT_EQ((std::vector<bool>{false, true, false}),
              (std::vector<bool>{markers[0]->ActiveSelf(), markers[1]->ActiveSelf(), markers[2]->ActiveSelf()}));
    EXPECT_EQ((std::vector<int>{1}), heard);
}

TEST_F(UiTest, ImageTakesItsSpritesNativeSize) {
    Node& badge = canvas->Root().AddChild("Tag");
    badge.SetAnchors({0, 0}, {0.5f, 0});  // a stretched width: only the part beyond the span is the image's
    auto& image = badge.AddComponent<Image>();
    image.SetSprite({std::make_shared<gfx::Texture>(64, 64), {32, 0, 32, 16}});
    image.SetNativeSize();
    EXPECT_FLOAT_EQ(32, badge.Size().x);
    EXPECT_FLOAT_EQ(16, badge.Size().y);
    const Rect uv = image.GetSprite().Uv();
    EXPECT_FLOAT_EQ(0.5f, uv.X);
    EXPECT_FLOAT_EQ(0.25f, uv.Height);
}

TEST_F(UiTest, TextMeasuresItsPreferredSize) {
    Node& node = Place(canvas->Root(), "Toast", {0, 0}, {200, 50});
    auto& text = node.AddComponent<Text>("Back once more to exit.", theme::kTextBody);
    const float oneLine = text.PreferredWidth();
    EXPECT_GT(oneLine, 200) << "wider than its rect when not wrapped";
    EXPECT_EQ(1, text.Layout()->LineCount());
    text.SetText("Back once more to exit. Back once more to exit.");
    EXPECT_GT(text.PreferredWidth(), oneLine * 1.8f);
    text.SetWrap(true);
    EXPECT_LE(text.PreferredWidth(), 200);
    EXPECT_GT(text.Layout()->LineCount(), 2);
    EXPECT_GT(text.PreferredHeight(), 2 * theme::kTextBody);
    // The glyph triangles are there for whoever copies them (four vertices per glyph).
    EXPECT_EQ(text.Layout()->Quads().size() * 4,
              text.Layout()->Stream(text.Layout()->Quads()[0].Glyph.Page).Vertices.size());
}

TEST_F(UiTest, InputFieldTakesTextWhileFocused) {
    Node& node = Place(canvas->Root(), "DeepLink", {0, 0}, {300, 72});
    auto& field = node.AddComponent<InputField>("Deep link");
    field.SetCharacterLimit(6);
    std::vector<std::string> ended;
    field.SetOnEndEdit([&](const std::string& text) { ended.push_back(text); });

    events.SendText("ignored");
    EXPECT_EQ("", field.GetText()) << "not focused yet";
    Tap({100, 30});
    EXPECT_EQ(&node, events.Focused());
    EXPECT_TRUE(field.IsEditing());
    events.SendText("héllo, world");
    EXPECT_EQ("héllo,", field.GetText()) << "six characters, counted as code points";
    events.SendEditKey(EditKey::Backspace);
    events.SendEditKey(EditKey::Backspace);
    EXPECT_EQ("héll", field.GetText());
    Tap({350, 350});
    EXPECT_EQ(nullptr, events.Focused()) << "a press elsewhere takes the focus away";
    EXPECT_FALSE(field.IsEditing());
    EXPECT_EQ((std::vector<std::string>{"héll"}), ended);
}

}  // namespace
}  // namespace hp::ui
