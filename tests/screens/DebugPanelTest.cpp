// The debug tools as a developer meets them: the debug page of the settings dialog, its buttons, and the
// overlay they switch, over the shell on the test platform.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/debug/DebugFpsController.h"
#include "screens/debug/DebugPanelController.h"
#include "screens/debug/DebugTexts.h"
#include "screens/debug/SettingDebugController.h"
#include "screens/shell/Layout.h"

namespace hp::screens::test {
namespace {

// Fixture for the debug overlay and the debug page of the settings dialog. Nodes are looked up by
// name at each call, so a test may open or rebuild parts between lookups.
class DebugPanelTest : public ShellTest {
protected:
    DebugPanelController& Overlay() const { return *host->Context().DebugPanel; }
    SettingDebugController& Page() const { return *Require("DebugPage").GetComponent<SettingDebugController>(); }
    std::string TextOf(const std::string& name) const { return Require(name).GetComponent<ui::Text>()->GetText(); }
    // A key that was never stored reads as 0, the same as a part switched off.
    int StoredInt(std::string_view key) const { return app.settings->GetInt(key, 0); }

    // The settings dialog as the player opens it, in debug mode.
    void OpenDebugPage() {
        // Debug mode is static, not part of one app instance, and is set before the launch and
        // before the dialog opens. The assertions below end only this helper when they fail, not
        // the test that called it.
        app::AppModel::SetDebugMode(true);
        if (!host->Shell().Started()) Launch();
        Tap("ButtonSetting");
        Step(600ms);
        ASSERT_EQ(std::vector<std::string>{"Setting"}, Popups());
        ASSERT_TRUE(Require("DebugPage").ActiveInHierarchy());
    }

    // Scrolls the dialog until the node is in the middle of its view, as a player's drag would.
    void Reveal(const std::string& name) {
        ui::Node& body = Require("Body");
        auto& scroll = *body.GetComponent<ui::ScrollRect>();
        // The distance that brings the node's centre onto the body's centre. With the body's
        // centre at 500 and the node's at 200, the offset is 300, and the content moves up by that
        // much.
        const float offset = body.CanvasRect().Center().y - Require(name).CanvasRect().Center().y;
        const gfx::Vector2 position = scroll.ContentPosition();
        scroll.SetContentPosition({position.x, position.y + offset});
        // A frame passes so that the new position is in effect before anything is tapped.
        platform->StepFrames(1);
    }

    void TapOnPage(const std::string& name) {
        Reveal(name);
        Tap(name);
    }
};

TEST_F(DebugPanelTest, EachOverlayPartSwitchesFromTheDebugPageAndIsShownAgainAfterARestart) {
    struct Case {
        const char* button;
        const char* panel;
        std::string_view key;
    };
    // Each row ties a button on the page to the overlay panel it switches and to the settings key
    // that remembers it.
    const Case cases[] = {{"ButtonEventDebug", "PanelTrackEvent", DebugPanelController::kTrackEventShowKey},
                          {"ButtonFpsDebug", "PanelFps", DebugPanelController::kFpsShowKey},
                          {"ButtonRamDebug", "PanelRam", DebugPanelController::kRamShowKey}};
    OpenDebugPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        EXPECT_FALSE(Require(c.panel).ActiveSelf());
        TapOnPage(c.button);
        EXPECT_TRUE(Require(c.panel).ActiveSelf());
        EXPECT_EQ(1, StoredInt(c.key));
    }

    // The next run builds its overlay from the same store.
    DebugPanelController& restarted = DebugPanelController::Build(Require("Shell"), host->Context());
    EXPECT_TRUE(restarted.panelTrackEvent.Get()->ActiveSelf());
    EXPECT_TRUE(restarted.panelFPS.Get()->ActiveSelf());
    EXPECT_TRUE(restarted.panelRam.Get()->ActiveSelf());
    // Removed before the second loop, where looking up a panel by name has to mean the first
    // overlay's panel again.
    restarted.GetNode().Destroy();

    // The same buttons now switch the parts off, and the stored values must go back to 0 as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        TapOnPage(c.button);
        EXPECT_FALSE(Require(c.panel).ActiveSelf());
        EXPECT_EQ(0, StoredInt(c.key));
    }
}

// A player's build is no development build: what a developer left switched on stays out of sight.
TEST_F(DebugPanelTest, OutsideDebugModeNoPartShowsWhateverIsStored) {
    Overlay().SwitchFPSShow();
    Overlay().SwitchRamShow();
    // The parts were switched on first, so now the stored switches say shown while the mode says
    // hidden, and the mode has to win. One frame is enough for the overlay to follow.
    app::AppModel::SetDebugMode(false);
    platform->StepFrames(1);
    EXPECT_FALSE(Require("PanelFps").ActiveSelf());
    EXPECT_FALSE(Require("PanelRam").ActiveSelf());
    app::AppModel::SetDebugMode(true);
    platform->StepFrames(1);
    EXPECT_TRUE(Require("PanelFps").ActiveSelf()) << "unlocked in this run, the stored parts show";
    EXPECT_TRUE(Require("PanelRam").ActiveSelf());
}

TEST_F(DebugPanelTest, TwentyOneEventsLeaveTheTwentyNewestInTheList) {
    app::AppModel::SetDebugMode(true);
    Launch();
    // One event more than the list holds. Only the last carries values, one text and one number,
    // so both kinds of formatting are checked on a single item.
    for (int i = 1; i <= 21; ++i) {
        std::optional<analytics::TrackValues> values;
        if (i == 21) values = analytics::TrackValues{{"id", std::string("level-7")}, {"progress", 40}};
        tracker->SendTrackEvent("event_" + std::to_string(i), std::move(values));
    }
    const auto& items = Overlay().RectItems();
    ASSERT_EQ(20u, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first event has been dropped, so item 0 holds event_2 and item 19 holds event_21.
        const std::string title = "<b>event_" + std::to_string(i + 2) + "</b>";
        EXPECT_NE(std::string::npos,
                  items[i].Get()->FindByName("Text")->GetComponent<ui::Text>()->GetText().find(title))
            << "item " << i << " is the event sent " << i + 2 << "th";
    }
    ui::Node& newest = *items.back().Get();
    // A title line, then one line for each value in the order it was given, each ending in a line
    // break.
    EXPECT_EQ("<size=20><b>event_21</b></size>\n - id : level-7\n - progress : 40\n",
              newest.FindByName("Text")->GetComponent<ui::Text>()->GetText());
    // An item without values is 25 high and one with two values is 65, so each value line adds 20.
    EXPECT_EQ(65, newest.SizeDelta.y) << "two lines of values";
    EXPECT_EQ(25, items.front().Get()->SizeDelta.y) << "an event without values";
    EXPECT_GT(items.front().Get()->AnchoredPosition.y, newest.AnchoredPosition.y) << "the newest is at the bottom";
    EXPECT_EQ(
        20, Require("PanelTrackEvent").FindByName("Content")->ChildCount() -
                [&] {
                    // ChildCount can still include nodes already marked destroyed, so these are
                    // counted and taken off. The remaining 20 are the items really left under the
                    // content node.
                    int destroyed = 0;
                    ui::Node& content = *Require("PanelTrackEvent").FindByName("Content");
                    for (int i = 0; i < content.ChildCount(); ++i) destroyed += content.Child(i).IsDestroyed();
                    return destroyed;
                }())
        << "the oldest item is gone, not only forgotten";

    // With the mode off, the last item must still be event_21 after another event has been sent.
    app::AppModel::SetDebugMode(false);
    tracker->SendTrackEvent("player_event", std::nullopt);
    EXPECT_NE(std::string::npos,
              items.back().Get()->FindByName("Text")->GetComponent<ui::Text>()->GetText().find("event_21"))
        << "outside debug mode nothing is echoed";
}

TEST_F(DebugPanelTest, TheMemoryReadoutShowsNothingBeforeTheLaunchAndItsFiguresAfter) {
    app::AppModel::SetDebugMode(true);
    Overlay().SwitchRamShow();
    // Waits well over the 1100 ms that is enough after the launch, so an empty text here cannot be
    // put down to checking too early.
    Step(2500ms);
    EXPECT_EQ("", Require("PanelRam").FindByName("Text")->GetComponent<ui::Text>()->GetText());
    Launch();
    Step(1100ms);
    // The expected text is built from the live figures by the same formatting function, so the
    // test does not depend on how much memory the run uses.
    EXPECT_EQ(debug::RamReadoutText(cache->DebugGetUsageRam(), cache->DebugGetThumbCount(), gaming->DebugGetUsageRam()),
              Require("PanelRam").FindByName("Text")->GetComponent<ui::Text>()->GetText());
}

TEST_F(DebugPanelTest, TheFrameRateReadoutShowsEachSecondsAverageLowestAndHighestThenStartsAgain) {
    ui::Node& node = Require("Shell").AddChild("Readout");
    auto& text = node.AddComponent<ui::Text>();
    // A controller of its own, updated by hand, so the test chooses the exact length of every
    // frame.
    DebugFpsController fps(node, text);
    fps.Update(0.5f);   // 2 fps
    fps.Update(0.25f);  // 4 fps
    // Dividing by this length would give no usable rate. Counting it as a frame would also spoil
    // the average, which is taken over three frames.
    fps.Update(0);      // a frame of no length counts for nothing
    EXPECT_EQ("", text.GetText()) << "a second has not gone by";
    fps.Update(0.3f);  // 3.33 fps, and the second is over
    // The lengths add up to 1.05 s, which ends the second. The first figure is the mean of the
    // frame rates, (2 + 4 + 3.33) / 3 = 3.1, and not frames divided by time, which would give 2.9.
    EXPECT_EQ("3.1\n2.0\n4.0", text.GetText());
    fps.Update(1.25f);  // the next second starts from nothing: 0.8 fps is its lowest and highest
    EXPECT_EQ("0.8\n0.8\n0.8", text.GetText());
}

TEST_F(DebugPanelTest, TheOverlayNeverTakesATapMeantForThePageBelow) {
    app::AppModel::SetDebugMode(true);
    Launch();
    Overlay().SwitchTrackEventShow();
    Overlay().SwitchFPSShow();
    Overlay().SwitchRamShow();
    // Twenty events fill the list, so the newest item exists and can be tapped as a part in its
    // own right.
    for (int i = 0; i < 20; ++i) tracker->SendTrackEvent("event", std::nullopt);
    // Stretched over the whole game layer, so that it lies beneath each overlay part wherever that
    // part is placed.
    ui::Node& below = Stretched(Require("GameLayer"), "Below");
    HitArea(below);
    int taps = 0;
    below.AddComponent<ui::Button>().AddOnClick([&] { ++taps; });
    platform->StepFrames(2);
    const std::vector<ui::Node*> parts = {&Require("PanelTrackEvent"), &Require("PanelFps"), &Require("PanelRam"),
                                          Overlay().RectItems().back().Get()};
    for (ui::Node* part : parts) {
        SCOPED_TRACE(part->Name());
        ASSERT_TRUE(part->ActiveInHierarchy());
        // The counter runs on through the loop, so each part is judged by the increase of one that
        // its own tap causes.
        const int before = taps;
        Tap(*part);
        EXPECT_EQ(before + 1, taps) << "the tap reached the page below";
    }
}

TEST_F(DebugPanelTest, TheDebugPageShowsTheMachinesFacts) {
    // Set before the dialog opens, so the page finds the token when it fills its fields.
    appModel->SetFcmToken("push-token-123");
    OpenDebugPage();
    SettingDebugController& page = Page();
    native::Display& display = platform->App().Display();
    EXPECT_EQ(std::to_string(display.ScreenWidth()) + " x " + std::to_string(display.ScreenHeight()),
              page.textResolution.Get()->GetText());
    EXPECT_EQ("8000 MB", page.textDeviceRam.Get()->GetText()) << "the device's own answer";

    GLint maxTexture = 0;
    // Asked of the same OpenGL context the page draws with, so the expected limit is whatever this
    // machine reports.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    EXPECT_EQ(std::to_string(maxTexture) + " x " + std::to_string(maxTexture), page.textMaxTexSize.Get()->GetText());
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Position 0 means that the text starts with this string. The minor version after it is left
    // open, because it differs between machines.
    EXPECT_EQ(0u, page.textGPU.Get()->GetText().find(renderer + " - OpenGLES3 - OpenGL ES 3."))
        << page.textGPU.Get()->GetText();
    GLint minor = 0;
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // The expected list names OpenGL ES 3.2, so it is compared only on a context of that version.
    if (minor == 2) {
        EXPECT_EQ("DX SM5.0\nOpenGL 4.3+\nOpenGL ES 3.2\nVulkan\nMetal", page.textShaderLevel.Get()->GetText());
        EXPECT_GT(page.rectTextShaderLevel.Get()->Size().y, 120) << "five lines";
    }
    EXPECT_EQ("en", page.textLanguageCode.Get()->GetText());
    EXPECT_EQ("0.00MB", page.textRamTextureSize.Get()->GetText()) << "no level open, no thumbnail shown";
    EXPECT_EQ("push-token-123", page.inputFcmToken.Get()->GetText());

    Step(100ms);
    // One frame takes 16 ms, and 1000 / 16 = 62.5.
    EXPECT_EQ("62.5", page.textFrameRate.Get()->GetText()) << "frames of 16 ms";
    // The cache size reads as an ellipsis until it has been worked out, so the test waits for that
    // to change before checking the format.
    ASSERT_TRUE(platform->RunUntil([&] { return page.textLocalCacheSize.Get()->GetText() != "…"; }));
    EXPECT_TRUE(std::regex_match(page.textLocalCacheSize.Get()->GetText(), std::regex(R"(\d+\.\d\dMB)")))
        << page.textLocalCacheSize.Get()->GetText();
    // These values depend on the device, so the test only asks that something is shown.
    for (const char* name : {"TextDeviceGRam", "TextDeviceModel", "TextCPU", "TextOS"})
        EXPECT_FALSE(TextOf(name).empty()) << name << " reads its value or \"unknown\"";
}

TEST_F(DebugPanelTest, TheRatingPromptAndTheMemoryCleanupButtons) {
    OpenDebugPage();
    TapOnPage("ButtonGc");
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ("GC Completed!", toasts.back());
    // The rating prompt opens over the settings dialog, so it goes last.
    TapOnPage("ButtonScoreDebug");
    ASSERT_FALSE(shownPages.empty());
    EXPECT_EQ(app::PageType::ScoreGuidance, shownPages.back());
}

TEST_F(DebugPanelTest, TheDeepLinkButtonFollowsTheTypedLinkAndNothingWithoutOne) {
    OpenDebugPage();
    ui::InputField& field = *Require("InputDeepLink").GetComponent<ui::InputField>();
    TapOnPage("ButtonDeepLinkDebug");
    // Leaves the dialog time to close, so that finding it still open afterwards means something.
    Step(600ms);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(std::vector<std::string>{"Setting"}, Popups()) << "an empty field does nothing";

    // The names have no quotes, so this is not valid JSON.
    field.SetText("{action:page}");
    TapOnPage("ButtonDeepLinkDebug");
    // Comparing the whole list also shows that the earlier press with an empty field added no
    // message.
    EXPECT_EQ(std::vector<std::string>{"The json is invalid"}, toasts);

    field.SetText(R"({"action":"page","detail":"daily"})");
    TapOnPage("ButtonDeepLinkDebug");
    // Covers both the closing of the dialog and the change to the daily page.
    Step(800ms);
    EXPECT_TRUE(Popups().empty()) << "the dialog closes for the link's page";
    EXPECT_EQ(app::PageType::Daily, appModel->CurrentPageType);
    EXPECT_TRUE(Require("Daily").ActiveInHierarchy());
}

// A development build's package identifier holds the placeholder word: debug mode from the start.
class DevelopmentBuildTest : public ShellTest {
protected:
    // GoogleTest runs the constructor before SetUp, so the identifier is already changed when
    // SetUp and the launch come to use it.
    DevelopmentBuildTest() { app.build.BundleId += "." + app.build.DebugPlaceholderWord; }
};

TEST_F(DevelopmentBuildTest, TheSettingsDialogShowsTheDebugPageWithoutTheUnlock) {
    Launch();
    Tap("ButtonSetting");
    Step(600ms);
    // Nothing in this test switches debug mode on, so it can only have come from the package
    // identifier.
    EXPECT_TRUE(app::AppModel::DebugMode());
    EXPECT_TRUE(Require("PanelDebug").ActiveSelf());
    // An active panel could still be transparent, so its opacity is checked as well.
    EXPECT_FLOAT_EQ(1, Require("PanelDebug").GetComponent<ui::CanvasGroup>()->Alpha());
    EXPECT_TRUE(Require("DebugPage").ActiveInHierarchy());
}

}  // namespace
}  // namespace hp::screens::test
