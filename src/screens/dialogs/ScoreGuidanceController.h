// ScoreGuidanceController: the rating prompt — five stars and a close button in a window that pops up over a
// scrim. The first star chosen counts: the stars up to it light one after another, and after a short wait
// the prompt closes, five stars opening the game's store page first; the opener's action (which marks the
// prompt as done for good) runs only when a star was chosen. Closing without a star leaves it for a later
// run; after a star, close and the back key are ignored. Every closing reports the outcome to analytics.
// Built anew for each showing and destroyed once closed. Owned by its page's node; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/Text.h"
#include "screens/dialogs/DialogPop.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class ScoreGuidanceController : public UIBaseController {
public:
    static constexpr int kStars = 5;
    static constexpr DialogPop::Seconds kPopSeconds{.show = 0.3f, .hide = 0.2f};
    static constexpr float kStarFadeSeconds = 0.2f;
    static constexpr float kStarStaggerSeconds = 0.1f;

    // What the page's layout gives the controller.
    struct Parts {
        ui::CanvasGroup& groupWindow;
        ui::Node& rectWindow;
        std::array<ui::Button*, kStars> buttonStars;
        ui::Button& buttonClose;
        std::array<ui::Text*, kStars> imageStars;
    };

    ScoreGuidanceController(ui::Node& node, ScreenContext& context, Parts parts);

    // The prompt as the last child of `parent`, hidden, named "ScoreGuidance".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    // Registers the page resource "UI/ScoreGuidance".
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // callback[0], if given, runs when the prompt closes after a star was chosen.
    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    // `index` is the number of stars, 1 to 5.
    void OnClickStar(std::int32_t index);
    async::Task<void> StarAnimation(std::int32_t index);
    void OnClickClose();

    bool PageShowed() const { return _pop.Shown(); }
    std::int32_t Score() const { return score; }

    std::array<ui::Handle<ui::Text>, kStars> imageStars;
    bool isStarClicked = false;
    std::int32_t score = 0;
    bool goStore = false;
    std::function<void()> callbackSuccess;

private:
    ScreenContext& _context;
    DialogPop _pop;
};

}  // namespace hp::screens
