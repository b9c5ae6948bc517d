// AwaitTask: runs a task on a LoopDriver's main loop until it finishes and gives its result (or throws its exception),
// the way the game's frame loop would drive it. A task that is still running after the limit aborts the test program:
// its coroutine refers to the caller's frame, which must not go away under it. Header-only; test thread.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "platform/async/Spawn.h"
#include "platform/async/Task.h"
#include "support/LoopDriver.h"

namespace hp::test {

template <typename T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
async::Task<void> StoreResult(async::Task<T> task, TaskOutcome<T>* out) {
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

template <typename T>
T AwaitTask(LoopDriver& driver, async::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    TaskOutcome<T> outcome;
    async::Spawn(StoreResult(std::move(task), &outcome), "test task");
    if (!driver.RunUntil([&] { return outcome.done; }, limit)) {
        std::fprintf(stderr, "a test task did not finish within %lld ms\n", static_cast<long long>(limit.count()));
        std::abort();
    }
    if (outcome.error) std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}

}  // namespace hp::test
