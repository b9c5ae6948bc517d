#include "platform/ui/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"

namespace hp::ui {
namespace {

using test::UiTest;

std::string Str(const Rect& r) {
    return std::to_string(r.X) + "," + std::to_string(r.Y) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}

struct RectCase {
    const char* name;
    gfx::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on the canvas, inside a parent at (100, 100) of 200 × 100
};

TEST_F(UiTest, RectTransformPlacesTheRectOnTheCanvas) {
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {180, 140, 40, 20}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {40, 20}, {190, 135, 40, 20}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}, {260, 180, 40, 20}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 105, 180, 90}},
        {"band along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 170, 200, 30}},
        {"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {5, 0}, {0, 0}, {105, 100, 100, 100}},
    };
    Node& parent = Place(canvas->Root(), "Parent", {100, 100}, {200, 100});
    for (const RectCase& c : cases) {
        Node& node = parent.AddChild(c.name);
        node.SetAnchors(c.anchorMin, c.anchorMax);
        node.Pivot = c.pivot;
        node.AnchoredPosition = c.anchoredPosition;
        node.SizeDelta = c.sizeDelta;
        EXPECT_EQ(Str(c.expected), Str(node.CanvasRect())) << c.name;
    }
}

TEST_F(UiTest, ScaleShrinksAboutThePivotAndConversionsInvert) {
    Node& parent = Place(canvas->Root(), "Parent", {100, 100}, {200, 200});
    parent.LocalScale = {0.5f, 0.5f};
    Node& child = parent.AddChild("Child");
    child.SizeDelta = {100, 100};
    // The parent's pivot is its lower-left corner, so it shrinks towards (100, 100).
    EXPECT_EQ(Str({125, 125, 50, 50}), Str(child.CanvasRect()));
    canvas->Scaler().ScaleFactor = 2;  // two pixels per unit
    // Screen (340, 300) is canvas (170, 150): 20 units right of the child's centre, 40 of its own.
    const gfx::Vector2 local = child.ScreenToLocalPoint({340, 300});
    EXPECT_FLOAT_EQ(40, local.x);
    EXPECT_FLOAT_EQ(0, local.y);
    const gfx::Vector2 back = child.LocalToScreenPoint(local);
    EXPECT_FLOAT_EQ(340, back.x);
    EXPECT_FLOAT_EQ(300, back.y);
    EXPECT_TRUE(child.ContainsScreenPoint({260, 260}));
    EXPECT_FALSE(child.ContainsScreenPoint({240, 260}));
}

TEST_F(UiTest, OffsetsSetCornersLikeASafeArea) {
    Node& area = canvas->Root().AddChild("SafeArea");
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({0, 34});
    area.SetOffsetMax({0, -100});
    EXPECT_EQ(Str({0, 34, 400, 266}), Str(area.CanvasRect()));
    EXPECT_FLOAT_EQ(-100, area.OffsetMax().y);
    EXPECT_FLOAT_EQ(34, area.OffsetMin().y);
}

TEST(CanvasScaler, MatchesWidthHeightOrABlendInLogSpace) {
    CanvasScaler scaler;
    scaler.ReferenceResolution = {750, 1334};
    const gfx::Vector2 screen{1080, 2340};
    scaler.MatchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(1.44f, scaler.ScaleFor(screen));
    // A 100-pixel notch is about 69.4 canvas units when the width is matched.
    EXPECT_NEAR(69.44f, 100 / scaler.ScaleFor(screen), 0.01f);
    scaler.MatchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(2340.0f / 1334, scaler.ScaleFor(screen));
    scaler.MatchWidthOrHeight = 0.5f;
    EXPECT_NEAR(std::sqrt(1.44f * 2340.0f / 1334), scaler.ScaleFor(screen), 1e-5f);
    EXPECT_FLOAT_EQ(1, scaler.ScaleFor({0, 0}));
}

TEST_F(UiTest, CanvasSizeFollowsTheScaler) {
    canvas->Scaler().ScaleMode = CanvasScaler::Mode::ScaleWithScreenSize;
    canvas->Scaler().ReferenceResolution = {750, 1334};
    canvas->SetScreenSize({1080, 2340});
    EXPECT_FLOAT_EQ(750, canvas->Size().x);
    EXPECT_NEAR(1625, canvas->Size().y, 0.01f);
    Node& bar = canvas->Root().AddChild("Bar");
    bar.SetAnchors({0, 1}, {1, 1});
    bar.Pivot = {0.5f, 1};
    bar.SizeDelta = {0, 100};
    EXPECT_NEAR(2340 - 144, bar.LocalToScreenPoint(bar.LocalRect().Min()).y, 0.01f);
}

TEST_F(UiTest, FindsNodesByPathAndName) {
    Node& page = canvas->Root().AddChild("Library");
    Node& header = page.AddChild("Header");
    Node& title = header.AddChild("Title");
    page.AddChild("List").AddChild("Title");
    EXPECT_EQ(&title, page.Find("Header/Title"));
    EXPECT_EQ(&title, canvas->Root().Find("Library/Header/Title"));
    EXPECT_EQ(nullptr, page.Find("Header/Missing"));
    EXPECT_EQ(&title, page.FindByName("Title")) << "depth first, in child order";
    EXPECT_EQ("Canvas/Library/Header/Title", title.Path());
    EXPECT_EQ(canvas.get(), title.GetCanvas());
}

TEST_F(UiTest, SiblingOrderAndReparenting) {
    Node& a = canvas->Root().AddChild("A");
    Node& b = canvas->Root().AddChild("B");
    Node& c = canvas->Root().AddChild("C");
    c.SetAsFirstSibling();
    EXPECT_EQ(0, c.SiblingIndex());
    EXPECT_EQ(1, a.SiblingIndex());
    a.SetAsLastSibling();
    EXPECT_EQ(2, a.SiblingIndex());
    b.SetParent(a);
    EXPECT_EQ(&a, b.Parent());
    EXPECT_EQ(2, canvas->Root().ChildCount());
    auto detached = a.Detach();
    EXPECT_EQ(nullptr, detached->GetCanvas());
    EXPECT_EQ(nullptr, b.GetCanvas());
    canvas->Root().AddChild(std::move(detached));
    EXPECT_EQ(canvas.get(), b.GetCanvas());
}

// Records what a component hears, in order.
class Recorder : public Component {
public:
    Recorder(Node& node, std::vector<std::string>& log) : Component(node), _log(log) {}
    void OnEnable() override { _log.push_back(GetNode().Name() + " enable"); }
    void OnDisable() override { _log.push_back(GetNode().Name() + " disable"); }
    void Update(float) override { _log.push_back(GetNode().Name() + " update"); }
    void OnDestroy() override { _log.push_back(GetNode().Name() + " destroy"); }

private:
    std::vector<std::string>& _log;
};

TEST_F(UiTest, ActivityReachesComponentsThroughTheHierarchy) {
    std::vector<std::string> log;
    Node& page = canvas->Root().AddChild("Page");
    Node& item = page.AddChild("Item");
    item.AddComponent<Recorder>(log);
    page.SetActive(false);
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_TRUE(item.ActiveSelf());
    canvas->Update(0.016f);
    item.SetActive(false);
    page.SetActive(true);
    item.SetActive(true);
    canvas->Update(0.016f);
    EXPECT_EQ((std::vector<std::string>{"Item enable", "Item disable", "Item enable", "Item update"}), log);
    // The recorder writes to `log` until its canvas goes; that must happen while `log` is alive.
    canvas.reset();
    EXPECT_EQ("Item destroy", log.back());
}

TEST_F(UiTest, DestroyWaitsForTheEndOfTheFrame) {
    std::vector<std::string> log;
    Node& page = canvas->Root().AddChild("Page");
    page.AddComponent<Recorder>(log);
    page.AddChild("Child").AddComponent<Recorder>(log);
    NodeHandle handle = page.Handle();
    NodeHandle child = page.Child(0).Handle();

    page.Destroy();
    EXPECT_EQ(&page, handle.Get()) << "still in memory during the frame";
    EXPECT_TRUE(page.IsDestroyed());
    EXPECT_TRUE(page.Child(0).IsDestroyed());
    EXPECT_FALSE(page.ActiveInHierarchy());
    canvas->Update(0.016f);
    canvas->EndFrame();
    EXPECT_EQ(nullptr, handle.Get());
    EXPECT_EQ(nullptr, child.Get());
    EXPECT_EQ(0, canvas->Root().ChildCount());
    EXPECT_EQ((std::vector<std::string>{"Page enable", "Child enable", "Page disable", "Child disable", "Child destroy",
                                        "Page destroy"}),
              log);
}

TEST_F(UiTest, ANodeDestroyedOutsideACanvasIsFreedByTheCanvasItJoins) {
    auto built = std::make_unique<Node>("Built");
    Node& doomed = built->AddChild("Doomed");
    NodeHandle handle = doomed.Handle();
    doomed.Destroy();
    canvas->Root().AddChild(std::move(built));
    canvas->EndFrame();
    EXPECT_EQ(nullptr, handle.Get());
    EXPECT_EQ(0, canvas->Root().Child(0).ChildCount());
}

TEST_F(UiTest, TweensOnAComponentDieWithItsNode) {
    tween::TweenManager tweens;
    Node& toast = canvas->Root().AddChild("Toast");
    auto& group = toast.AddComponent<CanvasGroup>(0.0f);
    tweens.To(WeakRef(group), &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, 1.0f, 0.5f).SetEase(tween::Ease::Linear);
    tweens.Tick(0);
    tweens.Tick(0.25f);
    EXPECT_NEAR(0.5f, group.Alpha(), 1e-4f);
    toast.Destroy();
    canvas->EndFrame();
    tweens.Tick(0.1f);  // would write into the freed group if the tween outlived its node
    EXPECT_EQ(0u, tweens.Count());
}

}  // namespace
}  // namespace hp::ui
