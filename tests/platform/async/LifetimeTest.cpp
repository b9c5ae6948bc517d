#include "platform/async/Lifetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Counted.h"
#include "Outcome.h"
#include "platform/async/Completion.h"
#include "platform/async/Spawn.h"
#include "support/LoopDriver.h"

namespace hp::async {
namespace {

using namespace std::chrono_literals;
using test::Counted;
using test::Counters;
using test::Outcome;

struct Owner {
    LifetimeToken lifetime;
    bool ready = false;  // what a predicate of the owner's reads
    int uses = 0;
};

enum class Wait { NextFrame, Frames, Delay, Worker, Predicate, Completion, ChildTask };

Task<void> Child(Completion<>& gate) { co_await gate; }

// Uses the owner after the wait, which would be a use-after-free (and visible under ASan) once it is gone.
Task<void> UseOwnerAfter(Wait wait, bool bindsItself, Owner* owner, Completion<>& gate, Counted held,
                         bool& resumed) {
    if (bindsItself) co_await OwnedBy(owner->lifetime);
    MainLoop& loop = MainLoop::Current();
    switch (wait) {
        case Wait::NextFrame: co_await loop.NextFrame(); break;
        case Wait::Frames: co_await loop.Frames(3); break;
        case Wait::Delay: co_await loop.Delay(50ms); break;
        case Wait::Worker: {
            auto slow = [] { std::this_thread::sleep_for(5ms); };
            co_await loop.OnWorker(std::move(slow));
            break;
        }
        case Wait::Predicate: {
            std::function<bool()> ready = [owner] { return owner->ready; };
            co_await loop.WaitUntil(std::move(ready));
            break;
        }
        case Wait::Completion: co_await gate; break;
        case Wait::ChildTask: co_await Child(gate); break;
    }
    ++owner->uses;
    resumed = held.value == 7;
}

TEST(LifetimeTest, AnOwnerFreedDuringAWaitNeverSeesItsTaskResume) {
    struct Case {
        const char* name;
        Wait wait;
    };
    const Case cases[] = {
        {"next frame", Wait::NextFrame}, {"frames", Wait::Frames},         {"delay", Wait::Delay},
        {"worker", Wait::Worker},        {"predicate", Wait::Predicate},   {"completion", Wait::Completion},
        {"child task", Wait::ChildTask},
    };
    for (const auto& c : cases) {
        for (bool spawnedWithOwner : {false, true}) {
            for (bool ownerFreed : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (spawnedWithOwner ? ", spawned with its owner" : ", owned by")
                             + (ownerFreed ? ", owner freed" : ", owner kept"));
                test::LoopDriver driver;
                auto owner = std::make_unique<Owner>();
                Counters counters;
                Completion<> gate;
                bool resumed = false;
                Outcome<void> outcome;
                auto task = UseOwnerAfter(c.wait, !spawnedWithOwner, owner.get(), gate, Counted(counters, 7), resumed);
                if (spawnedWithOwner) {
                    Spawn(owner->lifetime, std::move(task));
                } else {
                    test::StartInto(std::move(task), outcome);
                }
                Owner* kept = owner.get();
                if (ownerFreed) {
                    owner.reset();
                } else {
                    owner->ready = true;
                }
                gate.Complete();
                EXPECT_TRUE(driver.RunUntil([&] { return counters.live == 0; }, 2s)) << "the task's frame was never freed";
                EXPECT_EQ(resumed, !ownerFreed);
                if (!ownerFreed) {
                    EXPECT_EQ(kept->uses, 1);
                }
                if (!spawnedWithOwner) {
                    EXPECT_TRUE(outcome.finished) << "the awaiter goes on as after a co_return";
                    EXPECT_EQ(outcome.ErrorMessage(), "");
                }
            }
        }
    }
}

Task<int> Answer(Owner& owner, Completion<>& gate) {
    co_await OwnedBy(owner.lifetime);
    co_await gate;
    co_return owner.uses + 42;
}

TEST(LifetimeTest, AValuedTaskWhoseOwnerWentThrowsOwnerGoneToItsAwaiter) {
    test::LoopDriver driver;
    auto owner = std::make_unique<Owner>();
    Completion<> gate;
    Outcome<int> outcome;
    test::StartInto(Answer(*owner, gate), outcome);
    owner.reset();
    gate.Complete();
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_EQ(outcome.ErrorMessage(), OwnerGone().what());
}

Task<void> Steps(std::vector<std::string>& journal, Completion<>& gate) {
    journal.push_back("child started");
    co_await gate;
    journal.push_back("child resumed");
}

Task<void> OwnedParent(Owner& owner, std::vector<std::string>& journal, Completion<>& gate) {
    co_await OwnedBy(owner.lifetime);
    co_await Steps(journal, gate);
    journal.push_back("parent resumed");
}

TEST(LifetimeTest, WhatAnOwnedTaskAwaitsRunsToItsEndWithoutTheOwner) {
    test::LoopDriver driver;
    auto owner = std::make_unique<Owner>();
    std::vector<std::string> journal;
    Completion<> gate;
    Outcome<void> outcome;
    test::StartInto(OwnedParent(*owner, journal, gate), outcome);
    owner.reset();
    gate.Complete();
    EXPECT_EQ(journal, (std::vector<std::string>{"child started", "child resumed"}));
    EXPECT_TRUE(outcome.finished);
}

Task<void> Note(std::vector<std::string>& journal, std::weak_ptr<const void> owner) {
    journal.push_back("before");
    co_await OwnedBy(std::move(owner));
    journal.push_back("after");
}

TEST(LifetimeTest, AnOwnerAlreadyGoneEndsTheTaskAtOnce) {
    test::LoopDriver driver;
    std::weak_ptr<const void> gone;
    {
        LifetimeToken lifetime;
        gone = lifetime;
    }
    std::vector<std::string> journal;
    Outcome<void> outcome;
    test::StartInto(Note(journal, gone), outcome);
    EXPECT_EQ(journal, std::vector<std::string>{"before"});
    EXPECT_TRUE(outcome.finished);

    journal.clear();
    Spawn(gone, Note(journal, {}));
    EXPECT_TRUE(journal.empty()) << "a task spawned for an owner that is gone does not start";
}

TEST(LifetimeTest, ALoopDestroyedWhileAnOwnedTaskWaitsFreesEverything) {
    Counters counters;
    Completion<> gate;
    bool resumed = false;
    auto owner = std::make_unique<Owner>();
    {
        test::LoopDriver driver;
        Spawn(owner->lifetime, UseOwnerAfter(Wait::Delay, false, owner.get(), gate, Counted(counters), resumed));
        driver.StepFrames(1);
        EXPECT_EQ(counters.live, 1);
    }
    EXPECT_EQ(counters.live, 0);
    EXPECT_FALSE(resumed);
}

TEST(LifetimeTest, ACopiedTokenIsANewLifetime) {
    auto first = std::make_unique<LifetimeToken>();
    LifetimeToken copy = *first;
    const std::weak_ptr<const void> watched = first->Watch();
    const std::weak_ptr<const void> copied = copy.Watch();
    first.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(copied.expired());
}

}  // namespace
}  // namespace hp::async
