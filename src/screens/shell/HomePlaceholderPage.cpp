#include "screens/shell/HomePlaceholderPage.h"

#include <string>

#include "app/Commands.h"
#include "platform/Assert.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

const char* TitleTerm(app::PageType type) {
    switch (type) {
        case app::PageType::Library: return "nav/library";
        case app::PageType::Daily: return "nav/daily";
        case app::PageType::Gallery: return "nav/gallery";
        default: break;
    }
    HP_ASSERT(false, "a home placeholder page is one of Library, Daily and Gallery");
    return "";
}

// As on every home page, the settings open only once the launch has succeeded.
async::Task<void> BindWhenReady(ui::Button& settings, app::MainBus& bus) {
    const ui::Handle<ui::Button> button(settings);
    co_await bus.FrameworkReady();
    if (ui::Button* ready = button.Get()) ready->AddOnClick([&bus] { bus.SendCommand(app::CommandShowSetting{}); });
}

}  // namespace

ui::Node& BuildHomePlaceholderPage(ui::Node& parent, ScreenContext& context, app::PageType type) {
    const char* title = TitleTerm(type);
    ui::Node& page = Stretched(parent, std::string(app::PageTypeName(type)));
    Fill(page, theme::kBackground).SetRaycastTarget(false);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    const float margin = theme::Spacing(5);
    ui::Node& header = Band(safe, "Header", 0, kHomeHeaderHeight);
    Label(Band(header, "Title", 0, kHomeHeaderHeight, margin), context.Text(title), theme::kTextHeadline, theme::kText,
          true);
    auto& settings = IconButton(header, "ButtonSetting", theme::icon::kSettings, theme::kSurface);
    ui::Node& button = settings.GetNode();
    button.SetAnchors({1, 0.5f}, {1, 0.5f});
    button.Pivot = {1, 0.5f};
    button.AnchoredPosition = {-margin, 0};
    async::Spawn(BindWhenReady(settings, context.Bus), "HomePlaceholderPage");

    page.AddComponent<UIBaseController>();
    return page;
}

void RegisterHomePlaceholderPages(ui::PageResources& pages, ScreenContext& context) {
    for (app::PageType type : {app::PageType::Daily, app::PageType::Gallery}) {
        pages.Register("UI/" + std::string(app::PageTypeName(type)),
                       [&context, type](ui::Node& parent) -> async::Task<ui::Node*> {
                           co_return &BuildHomePlaceholderPage(parent, context, type);
                       });
    }
}

}  // namespace hp::screens
