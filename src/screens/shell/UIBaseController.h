// UIBaseController: the base of every page controller, the component on a page's root node through which
// the page shell shows, hides and passes the back key to the page. A page starts hidden (its node
// inactive); the base Show and Hide only activate and deactivate it, and pages with animations override
// them. Each of the four returns a task that completes once the page has finished appearing or
// disappearing. Owned by its page's node; main thread only.
//
//   class SettingController : public UIBaseController {
//       async::Task<void> Show(Callbacks callback) override;  // slides in
//       void Back() override { OnClickClose(); }
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/PageType.h"
#include "platform/async/Task.h"
#include "platform/ui/Component.h"

namespace hp::screens {

class UIBaseController : public ui::Component {
public:
    // Actions whose meaning each page defines (a confirmation dialog runs the first on confirm).
    using Callbacks = std::vector<std::function<void()>>;

    // `startHidden` false keeps the node active: the navigation bar and the toast are always there.
    explicit UIBaseController(ui::Node& node, bool startHidden = true);

    // Set by the page shell when it creates the page.
    app::PageType MyPageType = app::PageType::None;

    virtual async::Task<void> Show(Callbacks callback);
    // A transition type; the shell always passes callbacks instead.
    virtual async::Task<void> Show(std::int32_t type);
    virtual async::Task<void> Hide(std::function<void()> callback);
    virtual async::Task<void> Hide(std::int32_t type);
    // The device's back key while this page is the topmost one.
    virtual void Back() {}
};

}  // namespace hp::screens
