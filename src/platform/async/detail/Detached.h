// Detached: an eager coroutine nobody awaits. It starts at once and frees its frame when it ends; one still
// suspended when the current MainLoop is destroyed is destroyed by the loop.
// Its body must catch everything: an escaping exception ends the program.
#pragma once

#include <coroutine>
#include <exception>

#include "platform/async/MainLoop.h"

namespace hp::async::detail {

struct Detached {
    struct promise_type {
        promise_type() {
            if (_loop) _loop->Adopt(Self());
        }
        ~promise_type() {
            if (_loop) _loop->Release(Self());
        }
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;

        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

    private:
        std::coroutine_handle<> Self() { return std::coroutine_handle<promise_type>::from_promise(*this); }
        MainLoop* _loop = MainLoop::TryCurrent();
    };
};

}  // namespace hp::async::detail
