// The bus events: small value records that systems and screens send through MainBus::SendEvent and that
// handlers receive synchronously, in registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/PageType.h"

namespace hp::app {

// Open or bring up a page (page shell).
struct ComEventShowUI {
    app::PageType PageType = app::PageType::None;
    std::vector<std::function<void()>> OnCompleted;
};

// Hide a page (page shell).
struct ComEventHideUI {
    app::PageType PageType = app::PageType::None;
    std::function<void()> OnCompleted;
};

// Show the current home page and the navigation bar again.
struct ComEventShowMainPage {
    std::function<void()> OnCompleted;
};

// Hide the current home page and the navigation bar.
struct ComEventHideMainPage {
    std::function<void()> OnCompleted;
};

struct ComEventShowToast {
    std::string Message;
    std::int32_t Duration = 0;
};

// A push deep link asks for a page: close dialogs, then open it.
struct ComEventDeepLinkShowUI {
    app::PageType PageType = app::PageType::None;
};

// A push deep link asks the library for a category.
struct ComEventGoCategory {
    std::string Uuid;
};

// In debug mode, each analytics event for the debug overlay's list: its name, its values one per line, and
// how many lines they take.
struct ComEventDebugText {
    std::string Title;
    std::string Text;
    std::int32_t Lines = 0;
};

// Hide every page that is not a home page or the painting page.
struct ComEventCloseAllPopup {};

// The safe-area insets changed (AppModel::SafeOffset).
struct ComEventSafeAreaChanged {};

}  // namespace hp::app
