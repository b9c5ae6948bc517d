// NavigationController: the bottom navigation bar with its three tabs (library, daily, my works). It is a
// page controller that starts visible; the page shell hides it with the home page while the painting or
// result page covers the screen. Its tabs send the navigation commands once the launch has succeeded —
// before that, taps do nothing — and SelectButton marks the tab of the home page shown. Owned by its node
// in the shell; main thread only.
#pragma once

#include "app/PageType.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Theme.h"
#include "screens/shell/NavigationButtonController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class NavigationController : public UIBaseController {
public:
    static constexpr float kHeight = 112;

    NavigationController(ui::Node& node, ScreenContext& context, NavigationButtonController& library,
                         NavigationButtonController& daily, NavigationButtonController& gallery);

    // The bar along the bottom of `parent`, with tabs named "NavLibrary", "NavDaily" and "NavGallery".
    static NavigationController& Build(ui::Node& parent, ScreenContext& context);

    void SelectButton(app::PageType pageType);

    ui::Handle<NavigationButtonController> buttonLibrary;
    ui::Handle<NavigationButtonController> buttonDaily;
    ui::Handle<NavigationButtonController> buttonGallery;
    gfx::Color colorNormal = ui::theme::kTextSecondary;
    gfx::Color colorSelected = ui::theme::kAccent;
    bool boldSelected = true;
    float animationTime = 0.3f;

private:
    void InitButtons();
    async::Task<void> BindWhenReady();

    ScreenContext& _context;
};

}  // namespace hp::screens
