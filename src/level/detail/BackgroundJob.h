// BackgroundJob: a worker job that starts at once and whose result the main thread takes later, so that
// several jobs run side by side while their results are still used one after another. A job nobody takes
// runs to its end and its result is dropped. Create and take on the main thread; the job runs on a worker.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/async/Completion.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/async/Task.h"

namespace hp::level::detail {

template <typename T>
class BackgroundJob {
public:
    template <typename F>
    static BackgroundJob Start(async::MainLoop& loop, F job) {
        static_assert(std::is_same_v<std::invoke_result_t<F>, T>, "the job must answer the BackgroundJob's type");
        BackgroundJob started;
        async::Spawn(Run(loop, std::move(job), started._state), "level background job");
        return started;
    }

    // The job's result, or its exception; once.
    async::Task<T> Take() {
        auto state = _state;
        co_await state->done;
        if (state->error) std::rethrow_exception(state->error);
        co_return std::move(*state->value);
    }

private:
    struct State {
        async::Completion<void> done;
        std::optional<T> value;
        std::exception_ptr error;
    };

    template <typename F>
    static async::Task<void> Run(async::MainLoop& loop, F job, std::shared_ptr<State> state) {
        try {
            state->value.emplace(co_await loop.OnWorker(std::move(job)));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.Complete();
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace hp::level::detail
