/*
 * Builds the title band and the colour behind it, leaving the settings button without a click
 * action until a spawned coroutine has waited for the framework.
 */
#include "screens/shell/HomePageHeader.h"

#include "app/AppModel.h"
#include "app/Commands.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

// Distance the colour starts above the parent's top: for a height of 128 the band runs from -400
// to 128, 528 units in all.
constexpr float kBackgroundOverscan = 400;

async::Task<void> BindWhenReady(ui::Button& settings, app::MainBus& bus) {
    // The page may be destroyed during the wait, so the button is held by handle and looked up
    // again afterwards; if it is gone, nothing is bound.
    const ui::Handle<ui::Button> button(settings);
    co_await bus.FrameworkReady();
    if (ui::Button* ready = button.Get()) ready->AddOnClick([&bus] { bus.SendCommand(app::CommandShowSetting{}); });
}

}  // namespace

HomePageHeader BuildHomePageHeader(ui::Node& parent, ScreenContext& context, const char* titleTerm) {
    const float margin = context.Bus.GetModel<app::AppModel>().ListPadding;
    ui::Node& header = Band(parent, "Header", 0, kHomeHeaderHeight);
    Label(Band(header, "Title", 0, kHomeHeaderHeight, margin), context.Text(titleTerm), theme::kTextHeadline,
          theme::kText, true);
    auto& settings = IconButton(header, "ButtonSetting", theme::icon::kSettings, theme::kBackground);
    ui::Node& button = settings.GetNode();
    // Anchor and pivot share the right edge's middle, so -margin insets the button as far as the
    // title.
    button.SetAnchors({1, 0.5f}, {1, 0.5f});
    button.Pivot = {1, 0.5f};
    button.AnchoredPosition = {-margin, 0};
    async::Spawn(BindWhenReady(settings, context.Bus), "HomePageHeader");
    return {header, settings};
}

ui::Image& BuildHomeHeaderBackground(ui::Node& parent, float height) {
    auto& image = Fill(Band(parent, "ThemeBackground", -kBackgroundOverscan, kBackgroundOverscan + height),
                       theme::kSurface);
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace hp::screens
