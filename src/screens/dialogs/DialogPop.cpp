/*
 * Plays a dialog's way in and way out as two coroutines over the same page, canvas group and
 * window. Show ends by setting the flag that Hide requires, and Hide ends by destroying the page,
 * so one instance serves one showing.
 */
#include "screens/dialogs/DialogPop.h"

#include <utility>

#include "platform/async/Lifetime.h"
#include "platform/tween/Ease.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

DialogPop::DialogPop(ui::Node& page, ui::CanvasGroup& group, ui::Node& window, tween::TweenManager& tweens,
                     Seconds seconds)
    : _page(page), _group(group), _window(window.Handle()), _tweens(tweens), _seconds(seconds) {}

async::Task<void> DialogPop::Show(std::function<void()> first) {
    ui::CanvasGroup* group = _group.Get();
    ui::Node* window = _window.Get();
    if (_page.ActiveSelf() || !group || !window) co_return;
    co_await async::OwnedBy(_page.Lifetime());
    if (first) first();
    // The start state is set before the page is activated, so the dialog does not flash at full
    // size and opacity ahead of the tween.
    group->SetAlpha(0);
    window->LocalScale = {kHiddenScale, kHiddenScale};
    _page.SetActive(true);
    auto appear = _tweens.CreateSequence()
                      .Append(motion::Fade(_tweens, *group, 1, _seconds.show))
                      .Join(motion::ScaleTo(_tweens, *window, 1, _seconds.show).SetEase(tween::Ease::OutQuart));
    co_await motion::Finished(appear);
    _shown = true;
}

async::Task<void> DialogPop::Hide(std::function<void()> first) {
    ui::CanvasGroup* group = _group.Get();
    ui::Node* window = _window.Get();
    if (!_page.ActiveSelf() || _hiding || !_shown || !group || !window) co_return;
    co_await async::OwnedBy(_page.Lifetime());
    // Set ahead of `first` and the tween, so that a second Hide arriving during either stops at
    // the guard.
    _hiding = true;
    if (first) first();
    auto disappear = _tweens.CreateSequence()
                         .Append(motion::Fade(_tweens, *group, 0, _seconds.hide))
                         .Join(motion::ScaleTo(_tweens, *window, kHiddenScale, _seconds.hide));
    co_await motion::Finished(disappear);
    _page.Destroy();
}

}  // namespace hp::screens
