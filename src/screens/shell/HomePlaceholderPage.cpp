#include "screens/shell/HomePlaceholderPage.h"

#include <string>

#include "platform/Assert.h"
#include "platform/ui/Theme.h"
#include "screens/shell/HomePageHeader.h"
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

}  // namespace

ui::Node& BuildHomePlaceholderPage(ui::Node& parent, ScreenContext& context, app::PageType type) {
    const char* title = TitleTerm(type);
    ui::Node& page = Stretched(parent, std::string(app::PageTypeName(type)));
    Fill(page, theme::kBackground).SetRaycastTarget(false);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    BuildHomeHeaderBackground(safe, kHomeHeaderHeight);
    BuildHomePageHeader(safe, context, title);

    page.AddComponent<UIBaseController>();
    return page;
}

void RegisterHomePlaceholderPages(ui::PageResources& pages, ScreenContext& context) {
    for (app::PageType type : {app::PageType::Daily}) {
        pages.Register("UI/" + std::string(app::PageTypeName(type)),
                       [&context, type](ui::Node& parent) -> async::Task<ui::Node*> {
                           co_return &BuildHomePlaceholderPage(parent, context, type);
                       });
    }
}

}  // namespace hp::screens
