// Pictures of the shell for a person to look at: the main page with the navigation bar, a toast, the
// settings dialog and a confirmation, on a phone and a tablet. They are written only when
// HUEPRINT_SCREENSHOT_DIR names a folder; otherwise the test is skipped. HUEPRINT_SCREENSHOT_LANGUAGE
// ("de") shows another language than English.
#include <gtest/gtest.h>

#include "ScreenshotSupport.h"
#include "ShellFixture.h"
#include "app/Commands.h"

namespace hp::screens::test {
namespace {

class ShellScreenshotTest : public Screenshots<ShellTest> {
protected:
    ShellScreenshotTest() : Screenshots("shell") {}
};

TEST_P(ShellScreenshotTest, WritesTheShellsPictures) {
    Launch();
    Step(1000ms);
    Save("main");
    Tap("NavDaily");
    Step(600ms);
    Save("daily");
    Tap("NavLibrary");
    Step(600ms);

    bus->SendEvent(app::ComEventShowToast{"Back once more to exit.", 0});
    Step(600ms);
    Save("toast");
    Step(4000ms);

    bus->SendEvent(app::ComEventShowUI{app::PageType::RestartConfirm, {[] {}}});
    Step(500ms);
    Save("confirm");
    PressBack();
    Step(500ms);

    bus->SendCommand(app::CommandShowSetting{});
    Step(800ms);
    Save("settings");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShellScreenshotTest, PhoneAndTablet());

}  // namespace
}  // namespace hp::screens::test
