// PageSlide: how a full page comes and goes — it slides in from the right (a fade with reduced motion) and
// slides out the same way, after which its page is destroyed — with the two states that guard it: shown
// once the way in has ended, hiding from the start of the way out. A showing while the page is up, or a
// second hide, does nothing; neither resumes into a page that has gone. Held by the page's controller;
// main thread only.
//
//   PageSlide _slide{page, context};
//   co_await _slide.Show(std::move(callback.front()));   // runs it once the page is in place
//   co_await _slide.Hide([&] { StopWork(); }, std::move(callback));
#pragma once

#include <functional>

#include "platform/async/Task.h"
#include "platform/ui/Node.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class PageSlide {
public:
    // `page` is the page's root, which holds the controller that holds the slide.
    PageSlide(ui::Node& page, ScreenContext& context) : _page(page), _context(context) {}

    // Unless the page is up: slides it in, then runs `shown`.
    async::Task<void> Show(std::function<void()> shown);
    // Unless it is hiding already: runs `first` at once, slides the page out, runs `after` and destroys the page.
    async::Task<void> Hide(std::function<void()> first, std::function<void()> after);

    bool Shown() const { return _shown; }
    bool Hiding() const { return _hiding; }

private:
    ui::Node& _page;
    ScreenContext& _context;
    bool _shown = false;
    bool _hiding = false;
};

}  // namespace hp::screens
