#include "platform/async/Cancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"

namespace hp::async {
namespace {

TEST(CancellationTest, ADefaultTokenIsNeverCancelled) {
    CancellationToken token;
    bool ran = false;
    auto registration = token.Register([&] { ran = true; });
    EXPECT_FALSE(token.CanBeCancelled());
    EXPECT_FALSE(token.IsCancellationRequested());
    EXPECT_FALSE(ran);
}

TEST(CancellationTest, CallbacksRunOnceInRegistrationOrder) {
    CancellationSource source;
    auto token = source.Token();
    std::vector<int> calls;
    auto first = token.Register([&] { calls.push_back(1); });
    auto second = token.Register([&] { calls.push_back(2); });
    auto third = token.Register([&] { calls.push_back(3); });
    EXPECT_FALSE(token.IsCancellationRequested());

    source.Cancel();
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(source.IsCancellationRequested());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    auto late = token.Register([&] { calls.push_back(4); });
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4})) << "registering on a cancelled token runs at once";
}

TEST(CancellationTest, ADroppedRegistrationNeverRuns) {
    struct Case {
        const char* name;
        void (*drop)(std::optional<CancellationRegistration>&);
    };
    const Case cases[] = {
        {"destroyed", [](std::optional<CancellationRegistration>& r) { r.reset(); }},
        {"unregistered", [](std::optional<CancellationRegistration>& r) { r->Unregister(); }},
        {"assigned over", [](std::optional<CancellationRegistration>& r) { *r = CancellationRegistration(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationSource source;
        std::vector<std::string> calls;
        std::optional<CancellationRegistration> dropped = source.Token().Register([&] { calls.push_back("dropped"); });
        auto kept = source.Token().Register([&] { calls.push_back("kept"); });
        c.drop(dropped);
        source.Cancel();
        EXPECT_EQ(calls, std::vector<std::string>{"kept"});
    }
}

TEST(CancellationTest, AMovedRegistrationStaysRegistered) {
    CancellationSource source;
    int calls = 0;
    auto original = source.Token().Register([&] { ++calls; });
    auto moved = std::move(original);
    original.Unregister();
    source.Cancel();
    EXPECT_EQ(calls, 1);
}

TEST(CancellationTest, ACallbackThatDropsALaterRegistrationKeepsItFromRunning) {
    CancellationSource source;
    std::vector<std::string> calls;
    std::optional<CancellationRegistration> later;
    auto first = source.Token().Register([&] {
        calls.push_back("first");
        later.reset();
    });
    later = source.Token().Register([&] { calls.push_back("later"); });
    source.Cancel();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(CancellationTest, ACallbackMayDestroyTheSourceAndItsOwnRegistration) {
    auto source = std::make_unique<CancellationSource>();
    std::optional<CancellationRegistration> self;
    std::vector<std::string> calls;
    self = source->Token().Register([&] {
        calls.push_back("first");
        self.reset();
        source.reset();
    });
    auto second = source->Token().Register([&] { calls.push_back("second"); });
    source->Cancel();
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(CancellationTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    test::LogCapture log;
    CancellationSource source;
    std::vector<int> calls;
    auto failing = source.Token().Register([] { throw std::runtime_error("socket already closed"); });
    auto next = source.Token().Register([&] { calls.push_back(2); });
    source.Cancel();
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_TRUE(log.Contains("error|cancellation callback failed: socket already closed")) << log.Joined();
}

TEST(CancellationTest, AnotherThreadSeesTheFlag) {
    CancellationSource source;
    auto token = source.Token();
    std::atomic<int> polls{0};
    std::thread worker([&] {
        while (!token.IsCancellationRequested()) polls.fetch_add(1);
    });
    while (polls.load() == 0) std::this_thread::yield();
    source.Cancel();
    worker.join();
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST(CancellationTest, UnregisteringWaitsForTheCallbackRunningOnTheCancellingThread) {
    CancellationSource source;
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    auto registration = source.Token().Register([&] {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    std::thread canceller([&] { source.Cancel(); });
    while (!entered) std::this_thread::yield();
    registration.Unregister();
    EXPECT_TRUE(finished) << "after Unregister returns the callback may no longer be running";
    canceller.join();
}

}  // namespace
}  // namespace hp::async
