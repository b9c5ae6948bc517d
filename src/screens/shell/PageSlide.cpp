/*
 * Wraps the page slides of Motion in guards, the node's active state and the hiding flag, and runs
 * the caller's callbacks around them.
 */
#include "screens/shell/PageSlide.h"

#include <utility>

#include "platform/async/Lifetime.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

async::Task<void> PageSlide::Show(std::function<void()> shown) {
    if (_page.ActiveSelf()) co_return;
    co_await async::OwnedBy(_page.Lifetime());
    co_await motion::SlideIn(_context.Tweens, _page, _context.ReduceMotion());
    if (shown) shown();
    _shown = true;
}

async::Task<void> PageSlide::Hide(std::function<void()> first, std::function<void()> after) {
    if (!_page.ActiveSelf() || _hiding) co_return;
    co_await async::OwnedBy(_page.Lifetime());
    // Set before `first` runs, so that a Hide called from within it returns at once.
    _hiding = true;
    if (first) first();
    co_await motion::SlideOut(_context.Tweens, _page, _context.ReduceMotion());
    if (after) after();
    // Comes last, because the page's controller holds this object.
    _page.Destroy();
}

}  // namespace hp::screens
