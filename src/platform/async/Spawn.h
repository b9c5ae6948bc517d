// Spawn: starts a task and lets it run on its own (fire and forget). The body runs at once up to its
// first suspension; the task's frame frees itself when it finishes. A failure is caught and written to
// the engine log with `what` as its label, so a detached task never takes the game down. Main thread only.
#pragma once

#include <string>

#include "platform/async/Task.h"

namespace hp::async {

void Spawn(Task<void> task, std::string what = "task");

template <typename T>
void Spawn(Task<T> task, std::string what = "task") {
    Spawn([](Task<T> inner) -> Task<void> { co_await std::move(inner); }(std::move(task)), std::move(what));
}

}  // namespace hp::async
