#include "app/MainBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BusEvents.h"
#include "app/Commands.h"
#include "app/TransferLimits.h"
#include "platform/async/Spawn.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

std::vector<std::string> journal;

class FirstModel : public BaseModel {
public:
    void OnFrameworkInit() override { journal.push_back("FirstModel.hook"); }
    async::Task<void> AsyncInit() override {
        journal.push_back("FirstModel.body");
        co_return;
    }
};
class SecondModel : public BaseModel {
public:
    void OnFrameworkInit() override { journal.push_back("SecondModel.hook"); }
};
class Limits : public BaseSystem, public TransferLimits {
public:
    void OnFrameworkInit() override { journal.push_back("Limits.hook"); }
    void SetParallelLimits(int net, int local) override { value = net * 10 + local; }
    int value = 0;
};

class MainBusTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    test::TestApp app;
    MainBus bus{app.Services()};
};

TEST_F(MainBusTest, RegistersInOrderAndDefersAsyncBodies) {
    bus.InitSystem(std::make_unique<Limits>());
    bus.InitModel(std::make_unique<FirstModel>());
    bus.InitModel(std::make_unique<SecondModel>());
    EXPECT_TRUE(journal.empty()) << "AsyncInit bodies must not start at registration";
    ASSERT_EQ(bus.AsyncInitTasks().size(), 3u);

    bus.RunFrameworkInitHooks();
    EXPECT_EQ(journal, (std::vector<std::string>{"FirstModel.hook", "SecondModel.hook", "Limits.hook"}))
        << "models run their hooks before systems, each in registration order";
    EXPECT_TRUE(bus.IsInitialised());
    EXPECT_EQ(&bus.GetModel<FirstModel>().Bus(), &bus);
    EXPECT_EQ(bus.RegistrationPosition(bus.GetSystem<Limits>()), 0u) << "the index of its set-up task";
    EXPECT_EQ(bus.RegistrationPosition(bus.GetModel<SecondModel>()), 2u);
}

TEST_F(MainBusTest, FindsAComponentByAnInterfaceItImplements) {
    auto& limits = bus.InitSystem(std::make_unique<Limits>());
    EXPECT_EQ(bus.FindSystem<TransferLimits>(), &limits);
    EXPECT_EQ(bus.FindModel<TransferLimits>(), nullptr);
    EXPECT_EQ(bus.FindModel<FirstModel>(), nullptr);
}

TEST_F(MainBusTest, DeliversEventsInRegistrationOrderAndReentrantly) {
    std::vector<std::string> seen;
    auto first = bus.RegisterEvent<ComEventShowToast>([&](const ComEventShowToast& e) {
        seen.push_back("first:" + e.Message);
        if (e.Message == "outer") bus.SendEvent(ComEventShowToast{"inner", 0});
    });
    auto second = bus.RegisterEvent<ComEventShowToast>(
        [&](const ComEventShowToast& e) { seen.push_back("second:" + e.Message); });
    auto other =
        bus.RegisterEvent<ComEventSafeAreaChanged>([&](const ComEventSafeAreaChanged&) { seen.push_back("safe"); });

    bus.SendEvent(ComEventShowToast{"outer", 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"first:outer", "first:inner", "second:inner", "second:outer"}));
}

TEST_F(MainBusTest, AHandlerDroppedDuringDeliveryIsNotCalledAgain) {
    std::vector<std::string> seen;
    Subscription second;
    auto first = bus.RegisterEvent<ComEventCloseAllPopup>([&](const ComEventCloseAllPopup&) {
        seen.push_back("first");
        second.Reset();
    });
    second = bus.RegisterEvent<ComEventCloseAllPopup>([&](const ComEventCloseAllPopup&) { seen.push_back("second"); });

    bus.SendEvent(ComEventCloseAllPopup{});
    bus.SendEvent(ComEventCloseAllPopup{});
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
}

TEST_F(MainBusTest, ASubscriptionMayOutliveItsBus) {
    Subscription kept;
    {
        MainBus shortLived{app.Services()};
        kept = shortLived.RegisterEvent<ComEventCloseAllPopup>([](const ComEventCloseAllPopup&) {});
    }
    kept.Reset();  // must not touch the destroyed bus
}

TEST_F(MainBusTest, CommandsSendTheirPageEvent) {
    std::vector<std::pair<std::string, PageType>> sent;
    auto shown =
        bus.RegisterEvent<ComEventShowUI>([&](const ComEventShowUI& e) { sent.emplace_back("show", e.PageType); });
    auto hidden =
        bus.RegisterEvent<ComEventHideUI>([&](const ComEventHideUI& e) { sent.emplace_back("hide", e.PageType); });

    bus.SendCommand(CommandNavigationToLibrary{});
    bus.SendCommand(CommandNavigationToDaily{});
    bus.SendCommand(CommandNavigationToGallery{});
    bus.SendCommand(CommandShowSetting{});
    bus.SendCommand(CommandHideSetting{});
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, PageType>>{{"show", PageType::Library},
                                                                   {"show", PageType::Daily},
                                                                   {"show", PageType::Gallery},
                                                                   {"show", PageType::Setting},
                                                                   {"hide", PageType::Setting}}));
}

TEST_F(MainBusTest, FrameworkReadyCompletesOnceAndAtOnceAfterwards) {
    int woken = 0;
    auto waiter = [&]() -> async::Task<void> {
        bool ready = co_await bus.FrameworkReady();
        if (ready) ++woken;
    };
    auto before = waiter();
    async::Spawn(std::move(before));
    EXPECT_EQ(woken, 0);
    EXPECT_TRUE(bus.FrameworkReadyCompletion().Complete(true));
    EXPECT_FALSE(bus.FrameworkReadyCompletion().Complete(true));
    EXPECT_EQ(woken, 1);
    async::Spawn(waiter());
    EXPECT_EQ(woken, 2) << "awaiting after the launch succeeded must complete without a frame";
}

}  // namespace
}  // namespace hp::app
