// Task<T>: a lazy, move-only C++20 coroutine. Its body does not start when the task is created; it
// starts the first time the task is awaited (or handed to Spawn / WhenAll), runs synchronously up to its
// first suspension, and later resumes wherever the awaited thing resumes it — on the main loop for
// everything in MainLoop. An exception thrown by the body travels to the awaiter.
//
//   Task<int> Answer() { co_await NextFrame(); co_return 42; }
//   Task<void> Caller() { int x = co_await Answer(); ... }
//
// A task owns its coroutine frame. Destroying a task that never started frees the frame and its arguments;
// a started task stays alive in its awaiter until it finishes, and is awaited once. A task that uses its
// owner after a co_await is bound to the owner's lifetime (Lifetime.h) and then never resumes into it.
// Main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/Assert.h"
#include "platform/async/Lifetime.h"
#include "platform/async/detail/Guarded.h"

namespace hp::async {

template <typename T = void>
class Task;

namespace detail {

class PromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            auto& promise = self.promise();
            if (std::exchange(promise.handedOff, true)) return promise.continuation;
            return std::noop_coroutine();  // finished inside the awaiter's start: it goes on by itself
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    template <typename A>
    auto await_transform(A&& awaitable) {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, OwnedBy>) {
            guard.owner = awaitable.Owner;
            guard.owned = true;
            return BindAwaiter{guard};
        } else {
            using Inner = decltype(AwaiterOf(std::forward<A>(awaitable)));
            return GuardedAwaiter<Inner>(AwaiterOf(std::forward<A>(awaitable)));
        }
    }

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    // A relay still held here never ran: the task is destroyed while it waits.
    ~PromiseBase() {
        if (relay) relay.destroy();
    }

    OwnerGuard guard;
    std::coroutine_handle<> relay;  // what the current wait of an owned task resumes
    std::coroutine_handle<> continuation;
    // Set by whichever comes first: the body finishing, or the awaiter's start returning after the body
    // suspended. The second one continues the awaiter.
    bool handedOff = false;
};

template <typename T>
class Promise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    template <typename U = T>
    void return_value(U&& value) {
        _result.template emplace<1>(std::forward<U>(value));
    }
    void unhandled_exception() noexcept { _result.template emplace<2>(std::current_exception()); }
    void StoreOwnerGone() noexcept { _result.template emplace<2>(std::make_exception_ptr(OwnerGone{})); }

    // Moves the result out, so a second read would see a moved-from value; it asserts instead.
    T TakeResult() {
        if (_result.index() == 2) std::rethrow_exception(std::get<2>(_result));
        HP_ASSERT(_result.index() == 1, "task result read twice or before the task finished; await a Task once");
        T value = std::move(std::get<1>(_result));
        _result.template emplace<0>();
        return value;
    }

private:
    std::variant<std::monostate, T, std::exception_ptr> _result;
};

template <>
class Promise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { _exception = std::current_exception(); }
    void StoreOwnerGone() noexcept {}
    void TakeResult() {
        if (_exception) std::rethrow_exception(_exception);
    }

private:
    std::exception_ptr _exception;
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() noexcept = default;
    explicit Task(Handle handle) noexcept : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool IsValid() const noexcept { return static_cast<bool>(_handle); }
    bool IsDone() const noexcept { return _handle && _handle.done(); }

    // Binds a task that has not started to `owner`, as a co_await OwnedBy(owner) at its start would.
    void BindOwner(std::weak_ptr<const void> owner) {
        HP_ASSERT(_handle, "bound an empty Task; was it moved from?");
        _handle.promise().guard = {std::move(owner), true};
    }

    auto operator co_await() & noexcept { return Awaiter{_handle}; }
    auto operator co_await() && noexcept { return Awaiter{_handle}; }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        // Starts the body with a plain call rather than a symmetric transfer: compilers need not turn that
        // transfer into a tail call (GCC does not without optimisation), and a loop awaiting tasks that finish
        // at once would then grow the stack on every turn. A body that finishes during the call lets the
        // awaiter go on without suspending at all.
        bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
            auto& promise = handle.promise();
            // A second awaiter would replace the first one's continuation and resume a body that is
            // suspended elsewhere; several waiters share one result through a Completion instead.
            HP_ASSERT(!promise.continuation, "a Task is awaited once; use a Completion for many waiters");
            promise.continuation = awaiting;
            handle.resume();
            return !std::exchange(promise.handedOff, true);
        }
        T await_resume() {
            HP_ASSERT(handle, "awaited an empty Task; was it moved from?");
            return handle.promise().TakeResult();
        }
    };

    void Reset() noexcept {
        if (_handle) std::exchange(_handle, {}).destroy();
    }

    Handle _handle;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
}  // namespace detail

// A task that is already finished; the default AsyncInit of models and systems returns one.
inline Task<void> CompletedTask() { co_return; }

template <typename T>
Task<T> FromResult(T value) {
    co_return value;
}

}  // namespace hp::async
