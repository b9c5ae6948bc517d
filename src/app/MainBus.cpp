#include "app/MainBus.h"

#include <algorithm>

namespace hp::app {

MainBus::MainBus(AppServices services)
    : TotalLaunchStopwatch(*services.clock), RequestStopwatch(*services.clock), _services(std::move(services)) {
    HP_ASSERT(_services.loop && _services.clock && _services.settings && _services.build && _services.localization,
              "AppServices incomplete: the bus needs a loop, a clock, a settings store, build settings and texts");
}

MainBus::~MainBus() = default;

Component& MainBus::Register(std::unique_ptr<Component> component, std::vector<std::unique_ptr<Component>>& into) {
    HP_ASSERT(component != nullptr, "registered a null component");
    component->_bus = this;
    auto& registered = *component;
    into.push_back(std::move(component));
    _registrationOrder.push_back(&registered);
    _asyncInitTasks.push_back(registered.AsyncInit());
    return registered;
}

std::size_t MainBus::RegistrationPosition(const Component& component) const {
    const auto found = std::find(_registrationOrder.begin(), _registrationOrder.end(), &component);
    HP_ASSERT(found != _registrationOrder.end(), "the component is not registered with this bus");
    return static_cast<std::size_t>(found - _registrationOrder.begin());
}

void MainBus::RunFrameworkInitHooks() {
    for (auto& model : _models) model->OnFrameworkInit();
    for (auto& system : _systems) system->OnFrameworkInit();
    _initialised = true;
}

void MainBus::Unregister(const std::weak_ptr<HandlerTable>& table, std::type_index key,
                         const std::weak_ptr<Handler>& handler) {
    auto handlers = table.lock();
    auto entry = handler.lock();
    if (!handlers || !entry) return;
    entry->alive = false;  // an event being delivered right now skips it too
    auto it = handlers->find(key);
    if (it != handlers->end()) std::erase(it->second, entry);
}

}  // namespace hp::app
