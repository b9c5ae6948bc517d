#include "screens/dialogs/SettingController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "analytics/TrackValue.h"

namespace hp::screens::test {
namespace {

class SettingControllerTest : public ShellTest {
protected:
    // The way the player opens it: the settings button of the home page, once the launch has succeeded.
    void Open() {
        if (!host->Shell().Started()) Launch();
        Tap("ButtonSetting");
        Step(600ms);
        ASSERT_EQ(std::vector<std::string>{"Setting"}, Popups());
    }

    SettingController& Dialog() const { return *Require("Setting").GetComponent<SettingController>(); }

    // The last analytics event of that name as "name key=value ...", or empty.
    std::string LastEvent(const std::string& name) const {
        const auto& events = tracker->RecentEvents();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->Name != name) continue;
            std::string line = it->Name;
            if (it->Values)
                for (const auto& [key, value] : *it->Values) line += " " + key + "=" + analytics::TrackValueText(value);
            return line;
        }
        return {};
    }
};

TEST_F(SettingControllerTest, EachSwitchFlipsItsStoredSettingAndReportsIt) {
    struct Case {
        const char* node;
        bool (app::ConfigModel::*setting)() const;
        const char* reported;
    };
    const Case cases[] = {{"SwitchVibration", &app::ConfigModel::SettingVibrate, "Vibration"},
                          {"SwitchAutoSwitch", &app::ConfigModel::SettingAutoSwitchColor, "AutoSwitch"},
                          {"SwitchFillAnimation", &app::ConfigModel::SettingPaintAnimation, "FillAnimation"}};
    Open();
    for (const Case& c : cases) {
        for (int tap = 0; tap < 2; ++tap) {
            const bool before = (config->*c.setting)();
            Tap(c.node);
            EXPECT_EQ(!before, (config->*c.setting)()) << c.node;
            EXPECT_EQ(!before, Require(c.node).GetComponent<SettingSwitchController>()->IsOn()) << c.node;
            EXPECT_EQ(std::string("modify_settingspage btn=") + c.reported + " status=" + (before ? "close" : "open"),
                      LastEvent("modify_settingspage"));
        }
    }
}

TEST_F(SettingControllerTest, TheReadabilitySwitchesAreOffUntilSwitchedOnAndStayAsStored) {
    struct Case {
        const char* row;
        const char* label;
        bool (app::ConfigModel::*setting)() const;
    };
    const Case cases[] = {{"LargerNumbers", "Larger numbers", &app::ConfigModel::SettingLargerNumbers},
                          {"ReduceMotion", "Reduce motion", &app::ConfigModel::SettingReduceMotion}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string node = std::string("Switch") + c.row;
        EXPECT_FALSE((config->*c.setting)());
        EXPECT_EQ(c.label, Require(std::string("Row") + c.row).Find("Label")->GetComponent<ui::Text>()->GetText());
        Tap(node);
        EXPECT_TRUE((config->*c.setting)());
    }
    EXPECT_FLOAT_EQ(config->NumberScale(), app::ConfigModel::kLargerNumberScale);

    Dialog().OnClickClose();
    Step(600ms);
    Open();
    for (const Case& c : cases)
        EXPECT_TRUE(Require(std::string("Switch") + c.row).GetComponent<SettingSwitchController>()->IsOn())
            << "a new dialog shows the stored " << c.row;
}

// With reduced motion the dialog fades in where it stands, at once honouring the switch just turned on.
TEST_F(SettingControllerTest, WithReducedMotionTheDialogFadesInsteadOfSliding) {
    Open();
    Tap("SwitchReduceMotion");
    Dialog().OnClickClose();
    Step(600ms);
    ASSERT_TRUE(Popups().empty());
    Tap("ButtonSetting");
    platform->StepFrames(3);
    ui::Node& page = Require("Setting");
    EXPECT_EQ(page.AnchoredPosition.x, 0) << "no slide";
    const float early = page.GetComponent<ui::CanvasGroup>()->Alpha();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 1);
    Step(600ms);
    EXPECT_EQ(page.AnchoredPosition.x, 0);
    EXPECT_EQ(page.GetComponent<ui::CanvasGroup>()->Alpha(), 1);
    EXPECT_TRUE(Dialog().PageShowed());

    Dialog().OnClickClose();
    platform->StepFrames(3);
    EXPECT_EQ(Require("Setting").AnchoredPosition.x, 0) << "and fades out the same way";
    Step(600ms);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(SettingControllerTest, TurningVibrationOnVibratesOnceAndTurningItOffDoesNot) {
    Open();
    ASSERT_TRUE(config->SettingVibrate());
    Tap("SwitchVibration");
    EXPECT_TRUE(app.native.vibrator.vibrations.empty());
    Tap("SwitchVibration");
    EXPECT_EQ(1u, app.native.vibrator.vibrations.size());
}

TEST_F(SettingControllerTest, TheStoredHighlightStyleIsSelectedAndATapChoosesAnother) {
    config->SetSettingHighlightStyle(2);
    Open();
    const auto& options = Dialog().OptionHighlights();
    ASSERT_EQ(3u, options.size());
    EXPECT_FALSE(options[0].Get()->IsSelected());
    EXPECT_FALSE(options[1].Get()->IsSelected());
    EXPECT_TRUE(options[2].Get()->IsSelected());
    EXPECT_EQ("display_highlightpage style=3", LastEvent("display_highlightpage"));

    Tap("Highlight1");
    EXPECT_EQ(0, config->SettingHighlightStyle());
    EXPECT_TRUE(options[0].Get()->IsSelected());
    EXPECT_FALSE(options[2].Get()->IsSelected());
    EXPECT_EQ("display_highlightpage style=1", LastEvent("display_highlightpage"));
}

TEST_F(SettingControllerTest, EveryOpeningIsANewDialogThatReportsItselfOnce) {
    for (int opening = 1; opening <= 2; ++opening) {
        Open();
        EXPECT_EQ(opening, CountEvents("display_settingpage"));
        EXPECT_EQ(opening, CountEvents("display_highlightpage"));
        Tap("ButtonClose");
        Step(600ms);
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(SettingControllerTest, TheBackKeyClosesTheDialogThroughTheHideCommand) {
    std::vector<app::PageType> hidden;
    auto listen = bus->RegisterEvent<app::ComEventHideUI>(
        [&](const app::ComEventHideUI& event) { hidden.push_back(event.PageType); });
    Open();
    PressBack();
    EXPECT_EQ(std::vector<app::PageType>{app::PageType::Setting}, hidden);
    Step(600ms);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(SettingControllerTest, TheLinksOpenTheTermsAndThePrivacyPolicy) {
    Open();
    Tap("ButtonTerms");
    Tap("ButtonPrivacy");
    EXPECT_EQ((std::vector<std::string>{app.build.TeamsUrl, app.build.PrivacyUrl}), app.native.device.openedUrls);
    EXPECT_EQ("v" + app.build.Version, Dialog().textVersion.Get()->GetText());
}

TEST_F(SettingControllerTest, DebugModeNeedsTheFiveAreasAndMoreVersionTapsThanTheThreshold) {
    const int threshold = app.build.DebugUnlockThreshold;
    struct Case {
        int areas;
        int versionTaps;
        bool unlocked;
    };
    const Case cases[] = {{5, threshold + 1, false}, {5, threshold + 2, true}, {4, threshold + 5, false}};
    for (const Case& c : cases) {
        app::AppModel::ResetDebugModeForTests();
        app::AppModel::SetDebugMode(false);
        Open();
        for (int area = 1; area <= c.areas; ++area) Tap("ButtonDebugToggle" + std::to_string(area));
        for (int tap = 0; tap < c.versionTaps; ++tap) Tap("ButtonVersion");
        EXPECT_EQ(c.unlocked, app::AppModel::DebugMode()) << c.areas << " areas, " << c.versionTaps << " taps";
        EXPECT_EQ(c.unlocked, Require("PanelDebug").ActiveSelf());
        EXPECT_EQ(c.unlocked, Find("DebugPage") != nullptr) << "the debug page is built only once unlocked";
        if (c.unlocked) {
            Step(600ms);
            EXPECT_FLOAT_EQ(1, Dialog().groupDebug.Get()->Alpha());
        }
        Tap("ButtonClose");
        Step(600ms);
    }
}

}  // namespace
}  // namespace hp::screens::test
