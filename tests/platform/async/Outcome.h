// StartInto: starts a task from plain test code, the way a detached caller would, and records how it
// ended in an Outcome the test reads after stepping whatever the task waits on. Main thread only.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/async/Task.h"
#include "platform/async/detail/Detached.h"

namespace hp::test {

template <typename T>
struct Outcome {
    bool finished = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    // The message of the exception the task ended with; empty when it did not fail.
    std::string ErrorMessage() const {
        if (!error) return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return failure.what();
        } catch (...) {
            return "unknown";
        }
    }
};

template <typename T>
async::detail::Detached StartInto(async::Task<T> task, Outcome<T>& outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value.emplace();
        } else {
            outcome.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.finished = true;
}

}  // namespace hp::test
