// WhenAll: one task that waits for several. When it is awaited it starts the given tasks one after
// another in list order, each running synchronously up to its first suspension before the next starts,
// then waits until every one has finished. If any failed, the first failure (in list order) is rethrown
// after all have finished; otherwise the results come back in list order. Main thread only.
#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/async/detail/Detached.h"

namespace hp::async {

namespace detail {
struct WhenAllState {
    explicit WhenAllState(size_t count) : remaining(count), errors(count) {}
    size_t remaining;
    std::vector<std::exception_ptr> errors;
    Completion<> done;

    void Finish() {
        // The last finish resumes the waiting WhenAll, which may free this state: touch nothing after.
        if (--remaining == 0) done.Complete();
    }
    void RethrowFirst() const {
        for (const auto& error : errors)
            if (error) std::rethrow_exception(error);
    }
};

template <typename T, typename Store>
Detached Watch(Task<T>& task, WhenAllState& state, size_t index, Store store) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            store(co_await task);
        }
    } catch (...) {
        state.errors[index] = std::current_exception();
    }
    state.Finish();
}
}  // namespace detail

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    detail::WhenAllState state(tasks.size());
    if (tasks.empty()) co_return;
    for (size_t i = 0; i < tasks.size(); ++i) detail::Watch(tasks[i], state, i, [] {});
    co_await state.done;
    state.RethrowFirst();
}

template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    detail::WhenAllState state(tasks.size());
    std::vector<std::optional<T>> results(tasks.size());
    if (!tasks.empty()) {
        for (size_t i = 0; i < tasks.size(); ++i)
            detail::Watch(tasks[i], state, i, [&results, i](T value) { results[i].emplace(std::move(value)); });
        co_await state.done;
        state.RethrowFirst();
    }
    std::vector<T> values;
    values.reserve(results.size());
    for (auto& result : results) values.push_back(std::move(*result));
    co_return values;
}

}  // namespace hp::async
