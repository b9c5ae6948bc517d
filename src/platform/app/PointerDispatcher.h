// PointerDispatcher: hands each pointer event to the listeners that subscribed, in subscription order. A
// listener may subscribe or unsubscribe anyone, itself included, while an event is being handed out: one
// that leaves is not called again, one that joins gets the next event; one that throws is logged. Owned
// by the Application; the listeners unsubscribe before they go. Main thread only.
#pragma once

#include <vector>

#include "platform/app/PointerEvent.h"

namespace hp::application {

class PointerDispatcher {
public:
    void AddListener(PointerListener& listener);
    void RemoveListener(PointerListener& listener);
    void Dispatch(const PointerEvent& event);
    int ListenerCount() const;

private:
    std::vector<PointerListener*> _listeners;  // null where one left during a dispatch
    int _dispatching = 0;
};

}  // namespace hp::application
