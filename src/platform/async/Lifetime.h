// Lifetimes: a Task that uses its owner after a co_await names the owner's lifetime once, and from then on
// it never resumes into a freed owner. A wait that ends after the owner is gone ends the task where it
// waited, as a `co_return` there would (a Task<T>, having no value to give, throws OwnerGone to its awaiter);
// the locals are destroyed, nothing after the co_await runs and what the wait answered (a value or a failure)
// is dropped. A task it awaits is not bound with it and runs to its own end. A node's lifetime ends when
// the node is freed, at the end of the frame in which it was destroyed.
//
//   async::Task<void> Page::Show() {
//       co_await async::OwnedBy(Lifetime());                    // a node's, or a LifetimeToken member's
//       co_await motion::SlideIn(_tweens, GetNode()); _shown = true;   // never runs once the page is freed
//
// async::Spawn(owner, task) binds a task that is started here the same way (see Spawn.h). A WaitUntil in
// an owned task stops calling its predicate once the owner is gone, so the predicate may use the owner.
// Main thread only.
#pragma once

#include <exception>
#include <memory>
#include <utility>

namespace hp::async {

// The lifetime of an owner that is not a node: a member whose destruction ends it. A copy or a move
// starts a lifetime of its own, since the coroutines that hold the old one point at the old object.
class LifetimeToken {
public:
    LifetimeToken() = default;
    LifetimeToken(const LifetimeToken& /*other*/) : LifetimeToken() {}
    LifetimeToken& operator=(const LifetimeToken& /*other*/) { return *this; }

    std::weak_ptr<const void> Watch() const { return _token; }
    operator std::weak_ptr<const void>() const { return _token; }

private:
    std::shared_ptr<const char> _token = std::make_shared<const char>();
};

// What an owned Task<T> throws to its awaiter when it ended because its owner was gone.
class OwnerGone : public std::exception {
public:
    const char* what() const noexcept override { return "the task's owner is gone"; }
};

// Awaited in a Task: ends the task at once when `owner` is already gone, and binds the rest of it to `owner`.
struct OwnedBy {
    explicit OwnedBy(std::weak_ptr<const void> owner) : Owner(std::move(owner)) {}
    std::weak_ptr<const void> Owner;
};

}  // namespace hp::async
