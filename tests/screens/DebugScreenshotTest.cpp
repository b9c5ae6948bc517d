// Pictures of the debug tools for a person to look at: the debug page of the settings dialog, top and
// facts, and the overlay with all three parts over the library, on a phone and a tablet. They are written
// only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped.
#include <gtest/gtest.h>

#include "ScreenshotSupport.h"
#include "ShellFixture.h"
#include "platform/ui/ScrollRect.h"
#include "screens/debug/DebugPanelController.h"

namespace hp::screens::test {
namespace {

class DebugScreenshotTest : public Screenshots<ShellTest> {
protected:
    DebugScreenshotTest() : Screenshots("debug") {}

    // Scrolls the settings dialog so that the node's top is at the top of its view.
    void ScrollTo(const std::string& name) {
        ui::Node& body = Require("Body");
        auto& scroll = *body.GetComponent<ui::ScrollRect>();
        const float offset = body.CanvasRect().Max().y - Require(name).CanvasRect().Max().y;
        const gfx::Vector2 position = scroll.ContentPosition();
        scroll.SetContentPosition({position.x, position.y + offset});
        Step(300ms);
    }
};

TEST_P(DebugScreenshotTest, WritesTheDebugPagesAndTheOverlaysPictures) {
    app::AppModel::SetDebugMode(true);
    appModel->SetFcmToken("fMx2Qz9-debug-token:APA91bH0");
    Launch();
    Step(600ms);
    Tap("ButtonSetting");
    Step(800ms);
    Save("settings");
    ScrollTo("PanelDebug");
    Save("page");
    ScrollTo("DeviceTitle");
    Save("facts");
    Tap("ButtonClose");
    Step(800ms);

    DebugPanelController& overlay = *host->Context().DebugPanel;
    overlay.SwitchTrackEventShow();
    overlay.SwitchFPSShow();
    overlay.SwitchRamShow();
    tracker->SendTrackEvent("display_homepage", std::nullopt);
    tracker->SendTrackEvent(
        "click_level",
        analytics::TrackValues{{"id", std::string("level-7")}, {"category", std::string("Animals")}, {"index", 3}});
    tracker->SendTrackEvent("display_settingpage", std::nullopt);
    Step(1500ms);
    Save("overlay-library");
}

INSTANTIATE_TEST_SUITE_P(Shapes, DebugScreenshotTest,
                         ::testing::Values(ScreenshotShape{540, 1170}, ScreenshotShape{2048, 1536}));

}  // namespace
}  // namespace hp::screens::test
