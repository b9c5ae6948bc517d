#include "screens/shell/NavigationController.h"

#include <array>

#include "analytics/EventTracker.h"
#include "app/Commands.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {
// The tabs keep a phone's spacing on wider screens, in the middle of the bar.
constexpr float kTabsWidth = theme::kReferenceWidthPhone;
}  // namespace

NavigationController::NavigationController(ui::Node& node, ScreenContext& context, NavigationButtonController& library,
                                           NavigationButtonController& daily, NavigationButtonController& gallery)
    : UIBaseController(node, false),
      buttonLibrary(library),
      buttonDaily(daily),
      buttonGallery(gallery),
      _context(context) {
    InitButtons();
    async::Spawn(BindWhenReady(), "NavigationController");
}

NavigationController& NavigationController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& bar = parent.AddChild("Navigation");
    bar.SetAnchors({0, 0}, {1, 0});
    bar.Pivot = {0.5f, 0};
    bar.AnchoredPosition = {};
    bar.SizeDelta = {0, kHeight};
    // The background reaches below the bar, under the screen's bottom inset, to the edge of the screen.
    ui::Node& background = Stretched(bar, "Background");
    background.SetOffsetMin({0, -kHeight * 2});
    Fill(background, theme::kBackground);
    Fill(Band(bar, "Hairline", 0, theme::kHairlineWidth), theme::kHairline);

    ui::Node& tabs = bar.AddChild("Tabs");
    tabs.SetAnchors({0.5f, 0}, {0.5f, 1});
    tabs.SizeDelta = {kTabsWidth, 0};
    struct Tab {
        const char* name;
        std::string_view glyph;
        const char* term;
    };
    constexpr std::array<Tab, 3> kTabs = {Tab{"NavLibrary", theme::icon::kLibrary, "nav/library"},
                                          Tab{"NavDaily", theme::icon::kDaily, "nav/daily"},
                                          Tab{"NavGallery", theme::icon::kGallery, "nav/gallery"}};
    std::array<NavigationButtonController*, 3> buttons{};
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        buttons[i] = &NavigationButtonController::Build(tabs, kTabs[i].name, kTabs[i].glyph,
                                                        context.Text(kTabs[i].term), context.Tweens);
        buttons[i]->GetNode().SetAnchors({static_cast<float>(i) / 3, 0}, {static_cast<float>(i + 1) / 3, 1});
    }
    return bar.AddComponent<NavigationController>(context, *buttons[0], *buttons[1], *buttons[2]);
}

void NavigationController::InitButtons() {
    for (auto* button : {buttonLibrary.Get(), buttonDaily.Get(), buttonGallery.Get()})
        if (button) button->SetTextConfig(colorNormal, colorSelected, boldSelected, animationTime);
}

async::Task<void> NavigationController::BindWhenReady() {
    co_await async::OwnedBy(Lifetime());
    co_await _context.Bus.FrameworkReady();
    app::MainBus& bus = _context.Bus;
    if (auto* button = buttonLibrary.Get())
        button->Button().AddOnClick([&bus] { bus.SendCommand(app::CommandNavigationToLibrary{}); });
    if (auto* button = buttonDaily.Get())
        button->Button().AddOnClick([&bus] { bus.SendCommand(app::CommandNavigationToDaily{}); });
    if (auto* button = buttonGallery.Get())
        button->Button().AddOnClick([&bus] { bus.SendCommand(app::CommandNavigationToGallery{}); });
}

void NavigationController::SelectButton(app::PageType pageType) {
    NavigationButtonController* library = buttonLibrary.Get();
    NavigationButtonController* daily = buttonDaily.Get();
    NavigationButtonController* gallery = buttonGallery.Get();
    if (!library || !daily || !gallery) return;
    switch (pageType) {
        case app::PageType::Library:
            library->Select(true, false);
            daily->Select(false, false);
            gallery->Select(false, false);
            analytics::EventTracker::ShowLibrary();
            break;
        case app::PageType::Daily:
            library->Select(false, false);
            daily->Select(true, false);
            gallery->Select(false, false);
            analytics::EventTracker::ShowDaily();
            break;
        case app::PageType::Gallery:
            library->Select(false, false);
            daily->Select(false, false);
            gallery->Select(true, false);
            analytics::EventTracker::ShowMyPainting();
            break;
        default: break;
    }
}

}  // namespace hp::screens
