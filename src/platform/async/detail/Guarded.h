// The machinery behind OwnedBy (Lifetime.h): every co_await in a Task goes through GuardedAwaiter. While the
// task is unowned it passes straight through; once owned, the awaited thing resumes a small relay frame
// instead of the task, and the relay resumes the task only if the owner is still there. Otherwise it ends
// the task where it waits and hands over to the task's awaiter, which frees the task's frame as usual.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/async/Lifetime.h"

namespace hp::async::detail {

struct OwnerGuard {
    std::weak_ptr<const void> owner;
    bool owned = false;
    bool Gone() const noexcept { return owned && owner.expired(); }
};

// What the task's own end would do, without running the rest of its body (see PromiseBase::FinalAwaiter).
template <typename P>
std::coroutine_handle<> EndForGoneOwner(std::coroutine_handle<P> task) noexcept {
    auto& promise = task.promise();
    promise.StoreOwnerGone();
    if (std::exchange(promise.handedOff, true)) return promise.continuation;
    return std::noop_coroutine();
}

struct RelayFrame {
    struct promise_type {
        RelayFrame get_return_object() noexcept {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// Holds no more than the inner awaiter, so that an unowned task pays one branch per co_await. The relay of
// the current wait is the task's promise's (`relay`), which frees it with the task if it never ran.
template <typename Inner>
class GuardedAwaiter {
public:
    explicit GuardedAwaiter(Inner&& inner) : _inner(std::forward<Inner>(inner)) {}
    GuardedAwaiter(const GuardedAwaiter&) = delete;
    GuardedAwaiter& operator=(const GuardedAwaiter&) = delete;

    decltype(auto) await_ready() { return _inner.await_ready(); }

    template <typename P>
    auto await_suspend(std::coroutine_handle<P> task) {
        auto& promise = task.promise();
        if (!promise.guard.owned) [[likely]]
            return SuspendInner(task);
        if constexpr (requires { _inner.StopWhenGone(promise.guard.owner); })
            _inner.StopWhenGone(promise.guard.owner);
        promise.relay = Relay(task).handle;
        if constexpr (std::is_same_v<decltype(SuspendInner(promise.relay)), bool>) {
            if (SuspendInner(promise.relay)) return true;
            std::exchange(promise.relay, {}).destroy();  // done without waiting: the task goes on at once
            return false;
        } else {
            return SuspendInner(promise.relay);
        }
    }

    decltype(auto) await_resume() { return _inner.await_resume(); }

private:
    // The task lets go of the relay first, because resuming or ending the task may free it.
    template <typename P>
    static RelayFrame Relay(std::coroutine_handle<P> task) {
        task.promise().relay = {};
        if (task.promise().guard.Gone()) {
            EndForGoneOwner(task).resume();
        } else {
            task.resume();
        }
        co_return;
    }

    // Whatever the inner awaiter answers, as a bool (suspend or not) or the handle to transfer to.
    template <typename Handle>
    auto SuspendInner(Handle handle) {
        using Answer = decltype(_inner.await_suspend(handle));
        if constexpr (std::is_void_v<Answer>) {
            _inner.await_suspend(handle);
            return true;
        } else if constexpr (std::is_same_v<Answer, bool>) {
            return _inner.await_suspend(handle);
        } else {
            return std::coroutine_handle<>(_inner.await_suspend(handle));
        }
    }

    Inner _inner;
};

struct BindAwaiter {
    OwnerGuard& guard;
    bool await_ready() const noexcept { return !guard.Gone(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> task) noexcept {
        return EndForGoneOwner(task);
    }
    void await_resume() const noexcept {}
};

// The awaiter of `awaitable` as the language would find it: its operator co_await, or itself. An awaitable
// that is its own awaiter is held by reference; as a temporary it lives to the end of the co_await.
template <typename A>
decltype(auto) AwaiterOf(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
        return std::forward<A>(awaitable).operator co_await();
    } else {
        return static_cast<std::remove_reference_t<A>&>(awaitable);
    }
}

}  // namespace hp::async::detail
