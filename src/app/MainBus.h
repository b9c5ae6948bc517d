// MainBus: the application object. It owns one instance of every model and system, registered in a fixed
// order, delivers typed events between them and the screens, executes commands, and carries the platform
// services (AppServices) that components need. The composition root (src/main) creates exactly one and
// runs the launch sequence on it; tests create their own with fakes.
//
//   bus.InitModel(std::make_unique<AppModel>());
//   auto& app = bus.GetModel<AppModel>();
//   auto subscription = bus.RegisterEvent<ComEventShowToast>([](const ComEventShowToast& e) { ... });
//   bus.SendEvent(ComEventShowToast{"Saved", 0});
//
// Event delivery is synchronous and re-entrant: handlers run on the sending (main) thread in registration
// order and may send further events, register handlers or drop their subscription. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/AppServices.h"
#include "app/Component.h"
#include "platform/Assert.h"
#include "platform/async/Completion.h"
#include "platform/async/Stopwatch.h"
#include "platform/async/Task.h"

namespace hp::app {

// Keeps an event handler registered; destroying it (or calling Reset) unregisters the handler.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unregister) : _unregister(std::move(unregister)) {}
    Subscription(Subscription&& other) noexcept : _unregister(std::exchange(other._unregister, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _unregister = std::exchange(other._unregister, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (_unregister) std::exchange(_unregister, {})();
    }

private:
    std::function<void()> _unregister;
};

template <typename C>
concept BusCommand = requires(C command, MainBus& bus) {
    command.OnExecute(bus);
};

class MainBus {
public:
    explicit MainBus(AppServices services);
    ~MainBus();
    MainBus(const MainBus&) = delete;
    MainBus& operator=(const MainBus&) = delete;

    const AppServices& Services() const { return _services; }

    // Registration: stores the component under its type, hands it this bus, then calls its AsyncInit()
    // and appends the (not yet started) task to AsyncInitTasks().
    template <typename T>
    T& InitModel(std::unique_ptr<T> model) {
        static_assert(std::is_base_of_v<BaseModel, T>, "InitModel takes a BaseModel");
        return static_cast<T&>(Register(std::move(model), _models));
    }
    template <typename T>
    T& InitSystem(std::unique_ptr<T> system) {
        static_assert(std::is_base_of_v<BaseSystem, T>, "InitSystem takes a BaseSystem");
        return static_cast<T&>(Register(std::move(system), _systems));
    }

    // The component of type T, or the only one deriving from T (lower folders ask for an interface that a
    // higher folder implements). Asserts when there is none.
    template <typename T>
    T& GetModel() {
        auto* found = FindModel<T>();
        HP_ASSERT(found != nullptr, "model not registered with the bus; register it in the composition root");
        return *found;
    }
    template <typename T>
    T& GetSystem() {
        auto* found = FindSystem<T>();
        HP_ASSERT(found != nullptr, "system not registered with the bus; register it in the composition root");
        return *found;
    }
    template <typename T>
    T* FindModel() {
        return Find<T>(_models);
    }
    template <typename T>
    T* FindSystem() {
        return Find<T>(_systems);
    }

    template <typename E>
    void SendEvent(const E& event = {}) {
        auto it = _handlers->find(std::type_index(typeid(E)));
        if (it == _handlers->end()) return;
        // Copy the list: handlers may register or unregister while the event is delivered.
        auto handlers = it->second;
        for (const auto& handler : handlers)
            if (handler->alive) handler->call(&event);
    }

    template <typename E>
    [[nodiscard]] Subscription RegisterEvent(std::function<void(const E&)> handler) {
        auto entry = std::make_shared<Handler>();
        entry->call = [handler = std::move(handler)](const void* event) { handler(*static_cast<const E*>(event)); };
        auto key = std::type_index(typeid(E));
        (*_handlers)[key].push_back(entry);
        // Weak on both sides: a subscription may outlive the bus (tests), and the handler may go first.
        return Subscription([table = std::weak_ptr<HandlerTable>(_handlers), key,
                             weak = std::weak_ptr<Handler>(entry)] { Unregister(table, key, weak); });
    }

    template <BusCommand C>
    void SendCommand(C command = {}) {
        command.OnExecute(*this);
    }

    // Runs OnFrameworkInit of every model, then of every system, in registration order.
    void RunFrameworkInitHooks();
    bool IsInitialised() const { return _initialised; }

    std::vector<async::Task<void>>& AsyncInitTasks() { return _asyncInitTasks; }
    // Where the component was registered, counted from 0 over models and systems alike: the index of its
    // task in AsyncInitTasks().
    std::size_t RegistrationPosition(const Component& component) const;

    // Completed with true when the launch succeeds; completing it again changes nothing.
    async::Completion<bool>& FrameworkReadyCompletion() { return _frameworkReady; }
    // Awaitable: suspends until the launch succeeds, completes at once afterwards.
    auto& FrameworkReady() { return _frameworkReady; }

    async::Stopwatch TotalLaunchStopwatch;
    async::Stopwatch RequestStopwatch;

private:
    struct Handler {
        std::function<void(const void*)> call;
        bool alive = true;
    };

    Component& Register(std::unique_ptr<Component> component, std::vector<std::unique_ptr<Component>>& into);
    using HandlerTable = std::unordered_map<std::type_index, std::vector<std::shared_ptr<Handler>>>;
    static void Unregister(const std::weak_ptr<HandlerTable>& table, std::type_index key,
                           const std::weak_ptr<Handler>& handler);

    template <typename T>
    T* Find(const std::vector<std::unique_ptr<Component>>& components) {
        if constexpr (std::is_base_of_v<Component, T>) {
            for (const auto& component : components)
                if (typeid(*component) == typeid(T)) return static_cast<T*>(component.get());
        }
        T* derived = nullptr;
        for (const auto& component : components) {
            if (auto* candidate = dynamic_cast<T*>(component.get())) {
                HP_ASSERT(derived == nullptr, "two components implement this interface; ask for the concrete type");
                derived = candidate;
            }
        }
        return derived;
    }

    AppServices _services;
    std::vector<std::unique_ptr<Component>> _models;
    std::vector<std::unique_ptr<Component>> _systems;
    std::vector<async::Task<void>> _asyncInitTasks;
    std::vector<const Component*> _registrationOrder;
    std::shared_ptr<HandlerTable> _handlers = std::make_shared<HandlerTable>();
    async::Completion<bool> _frameworkReady;
    bool _initialised = false;
};

}  // namespace hp::app
