#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Outcome.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"

namespace hp {
namespace {

enum class Fault { Missing, Damaged };

Result<int> Parse(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return Error{"\"" + text + "\" is not a number"};
    return std::stoi(text);
}

Result<void, CodedError<Fault>> Check(int value) {
    if (value > 99) return CodedError<Fault>{Fault::Damaged, std::to_string(value) + " is over 99"};
    return {};
}

// Parses, checks and doubles, writing each step it reached into the journal.
Result<int> ParseCheckedDouble(const std::string& text, std::vector<std::string>& journal) {
    journal.push_back("parse");
    HP_TRY(int value, Parse(text));
    journal.push_back("check");
    HP_TRY(Check(value));
    journal.push_back("double");
    return value * 2;
}

TEST(ResultTest, TryStopsAtTheFirstFailureAndHandsItsMessageUp) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;
        bool ok;
        std::string answer;  // the value, or the error's message
    };
    const Case cases[] = {
        {"21", {"parse", "check", "double"}, true, "42"},
        {"2x", {"parse"}, false, "\"2x\" is not a number"},
        // The coded error of the check reaches a caller that only keeps the message.
        {"120", {"parse", "check"}, false, "120 is over 99"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        std::vector<std::string> journal;
        Result<int> result = ParseCheckedDouble(row.text, journal);
        EXPECT_EQ(journal, row.steps);
        ASSERT_EQ(result.Ok(), row.ok);
        EXPECT_EQ(result.Ok() ? std::to_string(result.Value()) : result.ErrorText(), row.answer);
    }
}

TEST(ResultTest, CodedErrorKeepsItsCodeThroughACallerOfTheSameKind) {
    auto checkBoth = [](int first, int second) -> Result<void, CodedError<Fault>> {
        HP_TRY(Check(first));
        HP_TRY(Check(second));
        return {};
    };
    Result<void, CodedError<Fault>> failed = checkBoth(5, 500);
    ASSERT_FALSE(failed.Ok());
    EXPECT_EQ(failed.Error().code, Fault::Damaged);
    EXPECT_EQ(failed.ErrorText(), "500 is over 99");
    EXPECT_TRUE(checkBoth(5, 6).Ok());
}

TEST(ResultTest, MoveOnlyValuesMoveOutThroughTry) {
    auto make = [](bool fail) -> Result<std::unique_ptr<int>> {
        if (fail) return Error{"none made"};
        return std::make_unique<int>(7);
    };
    auto take = [&](bool fail) -> Result<int> {
        HP_TRY(std::unique_ptr<int> made, make(fail));
        return *made + 1;
    };
    EXPECT_EQ(take(false).Value(), 8);
    EXPECT_EQ(take(true).ErrorText(), "none made");
}

async::Task<Result<int>> AwaitNumber(async::Completion<std::string>& arrives) {
    std::string text = co_await arrives;
    co_return Parse(text);
}

async::Task<Result<int>> AwaitTwice(async::Completion<std::string>& first, async::Completion<std::string>& second,
                                    std::vector<std::string>& journal) {
    HP_CO_TRY(int a, co_await AwaitNumber(first));
    journal.push_back("first arrived");
    HP_CO_TRY(int b, co_await AwaitNumber(second));
    journal.push_back("second arrived");
    HP_CO_TRY(Check(a + b));
    co_return a + b;
}

TEST(ResultTest, CoTryHandsAnErrorUpACoroutineChainAcrossSuspensions) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> steps;
        std::string answer;
    };
    const Case cases[] = {
        {"4", "5", {"first arrived", "second arrived"}, "9"},
        // A failure before the second wait: the coroutine ends without waiting for it.
        {"four", "5", {}, "\"four\" is not a number"},
        {"4", "", {"first arrived"}, "\"\" is not a number"},
        {"60", "70", {"first arrived", "second arrived"}, "130 is over 99"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.first) + " + " + row.second);
        async::Completion<std::string> first;
        async::Completion<std::string> second;
        std::vector<std::string> journal;
        test::Outcome<Result<int>> outcome;
        test::StartInto(AwaitTwice(first, second, journal), outcome);
        first.Complete(row.first);
        if (!outcome.finished) second.Complete(row.second);
        ASSERT_TRUE(outcome.finished);
        ASSERT_TRUE(outcome.value.has_value()) << outcome.ErrorMessage();
        const Result<int>& result = *outcome.value;
        EXPECT_EQ(journal, row.steps);
        EXPECT_EQ(result.Ok() ? std::to_string(result.Value()) : result.ErrorText(), row.answer);
    }
}

TEST(ResultDeathTest, ReadingTheValueOfAFailureSaysHowToFixTheCall) {
    Result<int> failed = Error{"no number"};
    EXPECT_DEATH((void)failed.Value(), "check Ok\\(\\) first");
    Result<void> succeeded;
    EXPECT_DEATH((void)succeeded.Error(), "check Ok\\(\\) first");
}

}  // namespace
}  // namespace hp
