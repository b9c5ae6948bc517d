// HomePageHeader: the header every home page (library, daily, my works) starts with — the page's title at the
// left, the settings button at the right, the same height and insets on each, so that nothing moves when the
// tabs switch. The settings open only once the launch has succeeded, as everywhere on the home pages. Main
// thread only.
//
//   BuildHomeHeaderBackground(content, kHomeHeaderHeight);
//   HomePageHeader header = BuildHomePageHeader(content, context, "nav/daily");
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

inline constexpr float kHomeHeaderHeight = 128;

struct HomePageHeader {
    ui::Node& Node;
    ui::Button& Settings;
};

// Builds the header as a band at the top of `parent`, titled by the text term `titleTerm`.
HomePageHeader BuildHomePageHeader(ui::Node& parent, ScreenContext& context, const char* titleTerm);
// The band of colour behind the header (and whatever a page shows with it) down to `height`; it reaches far above
// the page, under a notch and into the top's rubber band. Built before the header, so that it lies beneath it.
ui::Image& BuildHomeHeaderBackground(ui::Node& parent, float height);

}  // namespace hp::screens
