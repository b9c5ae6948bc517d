// ListenerDispatcher: hands each event to the listeners that subscribed, in subscription order. A listener
// may subscribe or unsubscribe anyone, itself included, while an event is being handed out: one that
// leaves is not called again, one that joins gets the next event; one that throws is logged and the others
// still hear the event. Owned by the Application (pointer and key events); the listeners unsubscribe before
// they go. Main thread only.
#pragma once

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::application {

template <typename Listener, typename Event, void (Listener::*Handle)(const Event&)>
class ListenerDispatcher {
public:
    void AddListener(Listener& listener) {
        HP_ASSERT(std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end(),
                  "a listener subscribes once; remove it before adding it again");
        _listeners.push_back(&listener);
    }

    void RemoveListener(Listener& listener) {
        auto it = std::find(_listeners.begin(), _listeners.end(), &listener);
        if (it == _listeners.end()) return;
        // Erasing during a dispatch would shift the entries that the dispatch is walking.
        if (_dispatching > 0) {
            *it = nullptr;
        } else {
            _listeners.erase(it);
        }
    }

    void Dispatch(const Event& event) {
        ++_dispatching;
        auto count = _listeners.size();  // those who join now wait for the next event
        for (size_t i = 0; i < count; ++i) {
            auto* listener = _listeners[i];
            if (!listener) continue;
            // One failing listener must not keep the event from the others, nor leave the list half-cleaned.
            try {
                (listener->*Handle)(event);
            } catch (const std::exception& error) {
                log::Error("event listener failed: {}", error.what());
            } catch (...) {
                log::Error("event listener failed with an unknown error");
            }
        }
        if (--_dispatching == 0) std::erase(_listeners, nullptr);
    }

    int ListenerCount() const {
        return static_cast<int>(
            std::count_if(_listeners.begin(), _listeners.end(), [](auto* listener) { return listener != nullptr; }));
    }

private:
    std::vector<Listener*> _listeners;  // null where one left during a dispatch
    int _dispatching = 0;
};

}  // namespace hp::application
