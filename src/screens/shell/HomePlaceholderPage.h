// The home pages that have no screen of their own yet (my works): a page with a header that names it and
// holds the settings button, under the safe area. Each is built by its page resource ("UI/Gallery") with
// the base page controller, which shows and hides it at once as home pages are. Main thread only.
#pragma once

#include "app/PageType.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

// Builds the page of a home page type as the last child of `parent` and answers its root.
ui::Node& BuildHomePlaceholderPage(ui::Node& parent, ScreenContext& context, app::PageType type);
// Registers the placeholder pages' resources.
void RegisterHomePlaceholderPages(ui::PageResources& pages, ScreenContext& context);

}  // namespace hp::screens
