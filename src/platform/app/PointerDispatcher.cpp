#include "platform/app/PointerDispatcher.h"

#include <algorithm>
#include <exception>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::application {

void PointerDispatcher::AddListener(PointerListener& listener) {
    HP_ASSERT(std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end(),
              "a pointer listener subscribes once; remove it before adding it again");
    _listeners.push_back(&listener);
}

void PointerDispatcher::RemoveListener(PointerListener& listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), &listener);
    if (it == _listeners.end()) return;
    // Erasing during a dispatch would shift the entries that the dispatch is walking.
    if (_dispatching > 0) {
        *it = nullptr;
    } else {
        _listeners.erase(it);
    }
}

void PointerDispatcher::Dispatch(const PointerEvent& event) {
    ++_dispatching;
    auto count = _listeners.size();  // those who join now wait for the next event
    for (size_t i = 0; i < count; ++i) {
        auto* listener = _listeners[i];
        if (!listener) continue;
        // One failing listener must not keep the event from the others, nor leave the list half-cleaned.
        try {
            listener->OnPointerEvent(event);
        } catch (const std::exception& error) {
            log::Error("pointer listener failed: {}", error.what());
        } catch (...) {
            log::Error("pointer listener failed with an unknown error");
        }
    }
    if (--_dispatching == 0) std::erase(_listeners, nullptr);
}

int PointerDispatcher::ListenerCount() const {
    return static_cast<int>(std::count_if(_listeners.begin(), _listeners.end(), [](auto* l) { return l != nullptr; }));
}

}  // namespace hp::application
