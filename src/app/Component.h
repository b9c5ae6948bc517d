// BaseModel and BaseSystem: the two kinds of component the bus owns. Models hold state and change events,
// systems hold services. Both get the bus at registration and two hooks, in this order:
//   OnFrameworkInit()  synchronous set-up, run once after the bus's own start-up;
//   AsyncInit()        asynchronous set-up; the default is already complete. An override returns a lazy
//                      Task, so its body starts only when the launch sequence awaits it.
#pragma once

#include "platform/Assert.h"
#include "platform/async/Task.h"

namespace hp::app {

class MainBus;

class Component {
public:
    virtual ~Component() = default;

    virtual void OnFrameworkInit() {}
    virtual async::Task<void> AsyncInit() { return async::CompletedTask(); }

    MainBus& Bus() const {
        HP_ASSERT(_bus != nullptr, "component used before registration; register it with MainBus first");
        return *_bus;
    }

private:
    friend class MainBus;
    MainBus* _bus = nullptr;
};

class BaseModel : public Component {};
class BaseSystem : public Component {};

}  // namespace hp::app
