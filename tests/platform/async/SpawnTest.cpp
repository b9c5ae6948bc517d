#include "platform/async/Spawn.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Counted.h"
#include "platform/async/Completion.h"
#include "support/LogCapture.h"

namespace hp::async {
namespace {

using test::Counted;
using test::Counters;

Task<void> Step(std::vector<std::string>& journal, Completion<>& gate, Counted held) {
    journal.push_back("started");
    co_await gate;
    journal.push_back("resumed " + std::to_string(held.value));
}

TEST(SpawnTest, StartsAtOnceAndFreesItsFrameWhenItEnds) {
    Counters counters;
    Completion<> gate;
    std::vector<std::string> journal;
    Spawn(Step(journal, gate, Counted(counters, 3)));
    EXPECT_EQ(journal, std::vector<std::string>{"started"});
    EXPECT_EQ(counters.live, 1);
    gate.Complete();
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "resumed 3"}));
    EXPECT_EQ(counters.live, 0);
}

Task<int> Failing(Completion<>* gate, bool unknown) {
    if (gate) co_await *gate;
    if (unknown) throw 42;
    throw std::runtime_error("disk full");
}

Task<void> FailingVoid(Completion<>* gate) { co_await Failing(gate, false); }

TEST(SpawnTest, LogsAFailureWithItsLabelInsteadOfCrashing) {
    struct Case {
        const char* name;
        bool suspendsFirst;
        bool returnsValue;
        bool unknown;
        const char* logged;
    };
    const Case cases[] = {
        {"void, fails at once", false, false, false, "error|save thumbnails failed: disk full"},
        {"void, fails after a suspension", true, false, false, "error|save thumbnails failed: disk full"},
        {"valued, fails after a suspension", true, true, false, "error|save thumbnails failed: disk full"},
        {"throws a non-exception", false, true, true, "error|save thumbnails failed with an unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Completion<> gate;
        Completion<>* suspension = c.suspendsFirst ? &gate : nullptr;
        if (c.returnsValue) {
            Spawn(Failing(suspension, c.unknown), "save thumbnails");
        } else {
            Spawn(FailingVoid(suspension), "save thumbnails");
        }
        gate.Complete();
        EXPECT_EQ(log.Lines().size(), 1u) << log.Joined();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    }
}

}  // namespace
}  // namespace hp::async
