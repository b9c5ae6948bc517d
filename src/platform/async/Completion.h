// Completion<T>: a one-shot result that any number of coroutines can await. Until it is completed the
// awaiters wait; completing resumes them at once, in the order they started waiting, and every later
// await finishes immediately. Completing a second time changes nothing (Complete answers false).
//
//   Completion<bool> ready;
//   ... co_await ready;        // in any number of coroutines
//   ready.Complete(true);      // resumes them all
//
// The owner keeps the completion alive while coroutines wait on it. Main thread only.
#pragma once

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace hp::async {

template <typename T = void>
class Completion {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    bool IsCompleted() const noexcept { return _value.has_value(); }

    template <typename... Args>
    bool Complete(Args&&... args) {
        if (_value) return false;
        _value.emplace(std::forward<Args>(args)...);
        // A resumed waiter may destroy this completion, so each waiter gets its copy of the value first and
        // nothing here touches `this` once the first waiter has been resumed.
        auto waiters = std::exchange(_waiters, {});
        if constexpr (!std::is_void_v<T>)
            for (auto& waiter : waiters) waiter.value->emplace(*_value);
        for (auto& waiter : waiters) waiter.handle.resume();
        return true;
    }

    auto operator co_await() noexcept {
        struct Awaiter {
            Completion& self;
            std::optional<Stored> value;  // filled by Complete before this awaiter resumes
            bool await_ready() const noexcept { return self._value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) { self._waiters.push_back({handle, &value}); }
            T await_resume() {
                if constexpr (!std::is_void_v<T>) return value ? std::move(*value) : *self._value;
            }
        };
        return Awaiter{*this, std::nullopt};
    }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        std::optional<Stored>* value;
    };
    std::optional<Stored> _value;
    std::vector<Waiter> _waiters;
};

}  // namespace hp::async
