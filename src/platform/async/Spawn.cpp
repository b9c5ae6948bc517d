#include "platform/async/Spawn.h"

#include <exception>

#include "platform/async/detail/Detached.h"
#include "platform/log/Log.h"

namespace hp::async {

namespace {
detail::Detached RunDetached(Task<void> task, std::string what) {
    try {
        co_await std::move(task);
    } catch (const OwnerGone&) {
        // Cancelled with its owner, as it was asked to be.
    } catch (const std::exception& error) {
        log::Error("{} failed: {}", what, error.what());
    } catch (...) {
        log::Error("{} failed with an unknown error", what);
    }
}
}  // namespace

void Spawn(Task<void> task, std::string what) { RunDetached(std::move(task), std::move(what)); }

void Spawn(const std::weak_ptr<const void>& owner, Task<void> task, std::string what) {
    if (owner.expired()) return;
    task.BindOwner(owner);
    RunDetached(std::move(task), std::move(what));
}

}  // namespace hp::async
