// Spawn: starts a task and lets it run on its own (fire and forget). The body runs at once up to its
// first suspension; the task's frame frees itself when it finishes. A failure is caught and written to
// the engine log with `what` as its label, so a detached task never takes the game down. Main thread only.
//
//   async::Spawn(Lifetime(), FadeOut(), "FadeOut");   // ends unresumed once this component's node is freed
#pragma once

#include <memory>
#include <string>

#include "platform/async/Task.h"

namespace hp::async {

void Spawn(Task<void> task, std::string what = "task");

// The same for a task bound to `owner` (see Lifetime.h): it is cancelled when the owner dies, ending at the
// wait it is in instead of resuming; an owner already gone starts nothing.
void Spawn(const std::weak_ptr<const void>& owner, Task<void> task, std::string what = "task");

template <typename T>
void Spawn(Task<T> task, std::string what = "task") {
    Spawn([](Task<T> inner) -> Task<void> { co_await std::move(inner); }(std::move(task)), std::move(what));
}

}  // namespace hp::async
