// Detached: an eager coroutine nobody awaits. It starts at once and frees its frame when it ends.
// Its body must catch everything: an escaping exception ends the program.
#pragma once

#include <coroutine>
#include <exception>

namespace hp::async::detail {

struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

}  // namespace hp::async::detail
