// DialogPop: how a small dialog pops up and away — it fades in over its scrim while its window grows from
// 0.7 to full size, and on the way out fades while the window shrinks back, after which its page is
// destroyed — with the two states that guard it: shown once the way in has ended, hiding from the start of
// the way out. A showing while the page is up, or a hide before it is fully shown or while it hides, does
// nothing; neither resumes into a page that has gone. Held by the dialog's controller; main thread only.
//
//   DialogPop _pop{page, group, window, context.Tweens, {.show = 0.3f, .hide = 0.25f}};
//   co_await _pop.Show([&] { _callbackSuccess = std::move(callback[0]); });
//   co_await _pop.Hide(std::move(callback));  // runs the callback first, then pops away
#pragma once

#include <functional>

#include "platform/async/Task.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"

namespace hp::screens {

class DialogPop {
public:
    static constexpr float kHiddenScale = 0.7f;

    struct Seconds {
        float show;
        float hide;
    };

    // `page` is the dialog's root, which holds the controller that holds the pop.
    DialogPop(ui::Node& page, ui::CanvasGroup& group, ui::Node& window, tween::TweenManager& tweens, Seconds seconds);

    // Unless the page is up or its parts are gone: runs `first`, then shows the page and plays the way in.
    async::Task<void> Show(std::function<void()> first);
    // Only when fully shown and not hiding: runs `first` at once, then plays the way out and destroys the page.
    async::Task<void> Hide(std::function<void()> first);

    bool Shown() const { return _shown; }
    bool Hiding() const { return _hiding; }

private:
    ui::Node& _page;
    ui::Handle<ui::CanvasGroup> _group;
    ui::NodeHandle _window;
    tween::TweenManager& _tweens;
    Seconds _seconds;
    bool _shown = false;
    bool _hiding = false;
};

}  // namespace hp::screens
