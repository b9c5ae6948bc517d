#include "platform/async/Completion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Outcome.h"
#include "platform/async/Task.h"

namespace hp::async {
namespace {

using test::Outcome;
using test::StartInto;

Task<std::string> Wait(Completion<std::string>& completion, std::vector<std::string>& journal, std::string name) {
    std::string value = co_await completion;
    journal.push_back(name + " got " + value);
    co_return value;
}

TEST(CompletionTest, ResumesEveryAwaiterInTheOrderTheyStartedWaiting) {
    Completion<std::string> completion;
    std::vector<std::string> journal;
    Outcome<std::string> first, second, third;
    StartInto(Wait(completion, journal, "first"), first);
    StartInto(Wait(completion, journal, "second"), second);
    StartInto(Wait(completion, journal, "third"), third);
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_FALSE(completion.IsCompleted());

    EXPECT_TRUE(completion.Complete("go"));
    EXPECT_EQ(journal, (std::vector<std::string>{"first got go", "second got go", "third got go"}));
    EXPECT_TRUE(first.finished && second.finished && third.finished);
}

TEST(CompletionTest, CompletingTwiceChangesNothing) {
    Completion<std::string> completion;
    std::vector<std::string> journal;
    Outcome<std::string> early;
    StartInto(Wait(completion, journal, "early"), early);
    EXPECT_TRUE(completion.Complete("first"));
    EXPECT_FALSE(completion.Complete("second"));

    Outcome<std::string> late;
    StartInto(Wait(completion, journal, "late"), late);
    EXPECT_EQ(journal, (std::vector<std::string>{"early got first", "late got first"}))
        << "nobody resumed twice, and a later await finishes at once with the first value";
}

Task<void> WaitThenDrop(std::unique_ptr<Completion<std::string>>& owner, std::vector<std::string>& journal) {
    journal.push_back("dropper got " + co_await *owner);
    owner.reset();
}

TEST(CompletionTest, AWaiterMayDestroyTheCompletionThatResumedIt) {
    auto owner = std::make_unique<Completion<std::string>>();
    auto& completion = *owner;
    std::vector<std::string> journal;
    Outcome<void> dropper;
    Outcome<std::string> after;
    StartInto(WaitThenDrop(owner, journal), dropper);
    StartInto(Wait(completion, journal, "after"), after);

    completion.Complete("a value long enough to live on the heap, not in the string");
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"dropper got a value long enough to live on the heap, not in the string",
                                        "after got a value long enough to live on the heap, not in the string"}));
}

Task<void> WaitAndRecord(Completion<>& completion, std::vector<std::string>& journal, std::string name) {
    co_await completion;
    journal.push_back(name);
    co_await completion;
    journal.push_back(name + " again");
}

TEST(CompletionTest, AVoidCompletionReleasesWaitersAndLaterAwaitsAtOnce) {
    Completion<> completion;
    std::vector<std::string> journal;
    Outcome<void> a, b;
    StartInto(WaitAndRecord(completion, journal, "a"), a);
    StartInto(WaitAndRecord(completion, journal, "b"), b);
    EXPECT_TRUE(completion.Complete());
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a again", "b", "b again"}));
}

}  // namespace
}  // namespace hp::async
