// ToastController: the toast presenter, a permanent overlay over every page that shows the short messages
// sent with ComEventShowToast, one after another in the order they came. Each message rises into place
// while it fades in (0.5 s), stays for 3 s and fades out (0.3 s); its box fits the text. It lets every
// touch through. Owned by its node in the shell for the life of the main scene; main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "app/BusEvents.h"
#include "app/MainBus.h"
#include "platform/gfx/Math.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class ToastController : public UIBaseController {
public:
    // The widest a message's text runs before it wraps, in canvas units.
    static constexpr float kMaxTextWidth = 560;

    ToastController(ui::Node& node, ScreenContext& context, ui::Node& rectTransformToast,
                    ui::CanvasGroup& canvasGroupToast, ui::Text& textToast);

    // The overlay as the last child of `parent`, named "Toast", its box "ToastBox" and text "ToastText".
    static ToastController& Build(ui::Node& parent, ScreenContext& context);

    // The box's size for a message: its text's width plus 110, and 80 plus 50 for every 36 characters.
    static gfx::Vector2 BoxSize(float preferredTextWidth, std::string_view message);

    void AddToast(const app::ComEventShowToast& event);
    async::Task<void> ShowToast();

    bool Showing() const { return _showing; }
    std::size_t Queued() const { return _toastQueue.size(); }

    ui::NodeHandle rectTransformToast;
    ui::Handle<ui::CanvasGroup> canvasGroupToast;
    ui::Handle<ui::Text> textToast;
    std::int32_t startPosY = 120;
    std::int32_t endPosY = 160;

private:
    ScreenContext& _context;
    app::Subscription _showToast;
    std::deque<app::ComEventShowToast> _toastQueue;
    bool _showing = false;
};

}  // namespace hp::screens
