#include "platform/async/WhenAll.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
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

// A child that logs its start, waits for its gate, logs its end, and then returns its name or fails.
Task<std::string> Child(std::string name, Completion<>& gate, std::vector<std::string>& journal, bool fails = false) {
    journal.push_back(name + " starts");
    co_await gate;
    journal.push_back(name + " ends");
    if (fails) throw std::runtime_error(name + " failed");
    co_return name;
}

TEST(WhenAllTest, StartsChildrenInOrderEachUpToItsFirstSuspensionAndKeepsResultOrder) {
    std::array<Completion<>, 3> gates;
    std::vector<std::string> journal;
    std::vector<Task<std::string>> children;
    children.push_back(Child("a", gates[0], journal));
    children.push_back(Child("b", gates[1], journal));
    children.push_back(Child("c", gates[2], journal));
    auto all = WhenAll(std::move(children));
    EXPECT_EQ(journal, std::vector<std::string>{}) << "WhenAll is lazy like any task";

    Outcome<std::vector<std::string>> outcome;
    StartInto(std::move(all), outcome);
    EXPECT_EQ(journal, (std::vector<std::string>{"a starts", "b starts", "c starts"}));

    gates[2].Complete();
    gates[0].Complete();
    EXPECT_FALSE(outcome.finished);
    gates[1].Complete();
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.value, (std::vector<std::string>{"a", "b", "c"})) << "results follow the list, not the finish";
}

TEST(WhenAllTest, RethrowsTheFirstFailureInListOrderOnlyAfterEveryChildFinished) {
    struct Case {
        const char* name;
        std::array<bool, 3> fails;
        std::array<int, 3> finishOrder;  // which gate opens first, second, third
        const char* error;
    };
    const Case cases[] = {
        {"the first fails, finishing first", {true, false, false}, {0, 1, 2}, "a failed"},
        {"the last fails, finishing first", {false, false, true}, {2, 0, 1}, "c failed"},
        {"two fail, the later one finishing first", {false, true, true}, {2, 1, 0}, "b failed"},
        {"all fail", {true, true, true}, {1, 2, 0}, "a failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Completion<>, 3> gates;
        std::vector<std::string> journal;
        std::vector<Task<std::string>> children;
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) children.push_back(Child(names[i], gates[i], journal, c.fails[i]));
        Outcome<std::vector<std::string>> outcome;
        StartInto(WhenAll(std::move(children)), outcome);

        gates[c.finishOrder[0]].Complete();
        gates[c.finishOrder[1]].Complete();
        EXPECT_FALSE(outcome.finished) << "a failure must wait for the remaining child";
        gates[c.finishOrder[2]].Complete();
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.ErrorMessage(), c.error);
        EXPECT_EQ(journal.size(), 6u) << "every child ran to its end";
    }
}

Task<void> VoidChild(std::string name, Completion<>& gate, std::vector<std::string>& journal, bool fails) {
    journal.push_back(name);
    co_await gate;
    if (fails) throw std::runtime_error(name + " failed");
}

TEST(WhenAllTest, VoidTasksWaitForAllAndReportTheFirstFailure) {
    std::array<Completion<>, 2> gates;
    std::vector<std::string> journal;
    std::vector<Task<void>> children;
    children.push_back(VoidChild("x", gates[0], journal, false));
    children.push_back(VoidChild("y", gates[1], journal, true));
    Outcome<void> outcome;
    StartInto(WhenAll(std::move(children)), outcome);
    EXPECT_EQ(journal, (std::vector<std::string>{"x", "y"}));
    gates[1].Complete();
    EXPECT_FALSE(outcome.finished);
    gates[0].Complete();
    EXPECT_EQ(outcome.ErrorMessage(), "y failed");
}

TEST(WhenAllTest, EmptyAndAlreadyFinishedListsCompleteAtOnce) {
    Outcome<std::vector<int>> empty;
    StartInto(WhenAll(std::vector<Task<int>>{}), empty);
    EXPECT_EQ(empty.value, std::vector<int>{});

    Outcome<void> emptyVoid;
    StartInto(WhenAll(std::vector<Task<void>>{}), emptyVoid);
    EXPECT_TRUE(emptyVoid.finished);
    EXPECT_FALSE(emptyVoid.error);

    std::vector<Task<int>> ready;
    for (int i = 0; i < 4; ++i) ready.push_back(FromResult(i * i));
    Outcome<std::vector<int>> outcome;
    StartInto(WhenAll(std::move(ready)), outcome);
    EXPECT_EQ(outcome.value, (std::vector<int>{0, 1, 4, 9}));
}

Task<Counted> CountedChild(Counters& counters, int value, Completion<>& gate) {
    Counted local(counters, value);
    co_await gate;
    co_return local;
}

// The awaiting task drops the WhenAll as soon as it resumes, inside the last child's completion.
Task<int> SumAndDrop(std::vector<Task<Counted>> children) {
    int sum = 0;
    for (const auto& counted : co_await WhenAll(std::move(children))) sum += counted.value;
    co_return sum;
}

TEST(WhenAllTest, TheLastChildFinishingLaterFreesEverythingWithoutCopies) {
    Counters counters;
    std::array<Completion<>, 2> gates;
    {
        std::vector<Task<Counted>> children;
        children.push_back(CountedChild(counters, 20, gates[0]));
        children.push_back(CountedChild(counters, 22, gates[1]));
        Outcome<int> outcome;
        StartInto(SumAndDrop(std::move(children)), outcome);
        gates[0].Complete();
        gates[1].Complete();
        EXPECT_EQ(outcome.value, 42);
    }
    EXPECT_EQ(counters.copies, 0);
    EXPECT_EQ(counters.live, 0);
}

TEST(WhenAllTest, MoveOnlyResults) {
    std::vector<Task<std::unique_ptr<int>>> children;
    children.push_back(FromResult(std::make_unique<int>(3)));
    children.push_back(FromResult(std::make_unique<int>(4)));
    Outcome<std::vector<std::unique_ptr<int>>> outcome;
    StartInto(WhenAll(std::move(children)), outcome);
    ASSERT_TRUE(outcome.value.has_value());
    ASSERT_EQ(outcome.value->size(), 2u);
    EXPECT_EQ(*(*outcome.value)[0], 3);
    EXPECT_EQ(*(*outcome.value)[1], 4);
}

}  // namespace
}  // namespace hp::async
