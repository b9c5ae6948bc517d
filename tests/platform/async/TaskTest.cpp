#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Counted.h"
#include "Outcome.h"
#include "platform/async/Completion.h"

namespace hp::async {
namespace {

using test::Counted;
using test::Counters;
using test::Outcome;
using test::StartInto;

static_assert(!std::is_copy_constructible_v<Task<int>> && !std::is_copy_assignable_v<Task<int>>);
static_assert(std::is_nothrow_move_constructible_v<Task<int>> && std::is_nothrow_move_assignable_v<Task<int>>);

Task<int> Record(std::vector<std::string>& journal, Completion<>& gate) {
    journal.push_back("body starts");
    co_await gate;
    journal.push_back("body resumes");
    co_return 7;
}

TEST(TaskTest, BodyStartsOnlyWhenAwaitedAndRunsToItsFirstSuspension) {
    std::vector<std::string> journal;
    Completion<> gate;
    auto task = Record(journal, gate);
    EXPECT_EQ(journal, std::vector<std::string>{}) << "creating a task must not run its body";

    Outcome<int> outcome;
    StartInto(std::move(task), outcome);
    EXPECT_EQ(journal, std::vector<std::string>{"body starts"});
    EXPECT_FALSE(outcome.finished);

    gate.Complete();
    EXPECT_EQ(journal, (std::vector<std::string>{"body starts", "body resumes"}));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.value, 7);
}

Task<void> HoldArgument(Counted argument, bool& ran) {
    ran = true;
    (void)argument;
    co_return;
}

TEST(TaskTest, DestroyingAnUnstartedTaskFreesItsFrameWithoutRunningIt) {
    Counters counters;
    bool ran = false;
    {
        auto task = HoldArgument(Counted(counters), ran);
        EXPECT_EQ(counters.live, 1) << "the frame holds the argument";
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(counters.live, 0);
}

Task<int> Fail(std::string message, Completion<>* gate) {
    if (gate) co_await *gate;
    throw std::runtime_error(message);
}

Task<int> Forward(std::string message, Completion<>* gate) {
    int value = co_await Fail(std::move(message), gate);
    co_return value + 1;
}

TEST(TaskTest, ExceptionsReachTheAwaiterThroughEveryLevel) {
    struct Case {
        const char* name;
        bool suspendsFirst;
        bool nested;
    };
    const Case cases[] = {
        {"thrown at once", false, false},
        {"thrown after a suspension", true, false},
        {"thrown at once, two levels down", false, true},
        {"thrown after a suspension, two levels down", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Completion<> gate;
        Completion<>* suspension = c.suspendsFirst ? &gate : nullptr;
        Outcome<int> outcome;
        StartInto(c.nested ? Forward(c.name, suspension) : Fail(c.name, suspension), outcome);
        EXPECT_EQ(outcome.finished, !c.suspendsFirst);
        gate.Complete();
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.ErrorMessage(), c.name);
        EXPECT_FALSE(outcome.value.has_value());
    }
}

Task<Counted> MakeCounted(Counters& counters, Completion<>& gate) {
    Counted local(counters, 5);
    co_await gate;
    co_return local;
}

TEST(TaskTest, ResultIsMovedToTheAwaiterNeverCopied) {
    Counters counters;
    Completion<> gate;
    Outcome<Counted> outcome;
    StartInto(MakeCounted(counters, gate), outcome);
    gate.Complete();
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->value, 5);
    EXPECT_EQ(counters.copies, 0);
    EXPECT_LE(counters.moves, 3) << "into the promise, out of it, into the outcome";
    outcome.value.reset();
    EXPECT_EQ(counters.live, 0) << "the finished frame, its local and its stored result are all gone";
}

TEST(TaskTest, MovingATaskMovesOwnershipOfItsFrame) {
    Counters counters;
    bool ran = false;
    auto first = HoldArgument(Counted(counters), ran);
    auto moved = std::move(first);
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(moved.IsValid());
    EXPECT_EQ(counters.live, 1);

    moved = HoldArgument(Counted(counters), ran);
    EXPECT_EQ(counters.live, 1) << "assigning over a task destroys the frame it owned";
    moved = Task<void>();
    EXPECT_EQ(counters.live, 0);
    EXPECT_FALSE(ran);
}

Task<void> AwaitTwice(Task<void>& inner, int& finishedAwaits) {
    co_await inner;
    ++finishedAwaits;
    co_await inner;
    ++finishedAwaits;
}

Task<void> CountRuns(int& runs) {
    ++runs;
    co_return;
}

TEST(TaskTest, AwaitingAFinishedVoidTaskReturnsAtOnceWithoutRerunningIt) {
    int runs = 0;
    int finishedAwaits = 0;
    auto inner = CountRuns(runs);
    Outcome<void> outcome;
    StartInto(AwaitTwice(inner, finishedAwaits), outcome);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(finishedAwaits, 2);
    EXPECT_TRUE(inner.IsDone());
}

Task<long> SumOfReadyTasks(int count) {
    long sum = 0;
    for (int i = 0; i < count; ++i) sum += co_await FromResult<long>(i);
    co_await CompletedTask();
    co_return sum;
}

TEST(TaskTest, LongChainsOfSynchronousAwaitsDoNotGrowTheStack) {
    Outcome<long> outcome;
    StartInto(SumOfReadyTasks(100'000), outcome);
    EXPECT_EQ(outcome.value, 99'999L * 100'000L / 2);
}

Task<int> AwaitShared(Task<int>& shared) { co_return co_await shared; }

TEST(TaskDeathTest, AwaitingATaskTwiceIsCaught) {
    EXPECT_DEATH(
        {
            Completion<> gate;
            std::vector<std::string> journal;
            auto shared = Record(journal, gate);
            Outcome<int> first;
            Outcome<int> second;
            StartInto(AwaitShared(shared), first);
            StartInto(AwaitShared(shared), second);
        },
        "a Task is awaited once");
    EXPECT_DEATH(
        {
            Completion<> gate;
            std::vector<std::string> journal;
            auto shared = Record(journal, gate);
            gate.Complete();
            Outcome<int> first;
            Outcome<int> second;
            StartInto(AwaitShared(shared), first);
            StartInto(AwaitShared(shared), second);
        },
        "task result read twice");
}

}  // namespace
}  // namespace hp::async
