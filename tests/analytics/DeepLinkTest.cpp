// Push messages and their deep links, on a bus whose UI is replaced by a recorder of the bus events the
// links send.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "analytics/FanOutFixture.h"
#include "app/BusEvents.h"

namespace hp::analytics {
namespace {

using Sent = std::variant<app::ComEventDeepLinkShowUI, app::ComEventGoCategory, app::ComEventShowToast>;

// Turns the three event kinds into text, so that one vector can show both what was sent and in
// which order. A fourth alternative in Sent would fall through to std::get and throw
// std::bad_variant_access.
std::string Describe(const Sent& sent) {
    if (auto* page = std::get_if<app::ComEventDeepLinkShowUI>(&sent))
        return "page " + std::to_string(static_cast<int>(page->PageType));
    if (auto* category = std::get_if<app::ComEventGoCategory>(&sent)) return "category " + category->Uuid;
    return "toast " + std::get<app::ComEventShowToast>(sent).Message;
}

// Records what the links send on the bus that SetUp creates, with the framework already ready. A
// test that calls StartRun again gets a new bus that these handlers do not listen to and whose
// framework is not ready, so it has to subscribe and complete FrameworkReady itself.
class DeepLinkTest : public FanOutTest {
protected:
    void SetUp() override {
        // Must come first: it creates the bus that the handlers are registered on.
        StartRun();
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventDeepLinkShowUI>(
            [this](const app::ComEventDeepLinkShowUI& e) { sent.push_back(Describe(e)); }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventGoCategory>(
            [this](const app::ComEventGoCategory& e) { sent.push_back(Describe(e)); }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventShowToast>(
            [this](const app::ComEventShowToast& e) { sent.push_back(Describe(e)); }));
        // Without this, each link would stay waiting and nothing would be recorded.
        bus->FrameworkReadyCompletion().Complete(true);
    }

    app::AppModel& Model() { return bus->GetModel<app::AppModel>(); }
    // Valid only after StartRun, which sets the system; a reference kept over another StartRun
    // would dangle.
    TrackerAppAnalytics& Tracker() { return *system->AppAnalytics(); }

    // Starts the link and steps one frame so that its effects can be checked on return. A link
    // that still waits for the framework goes on waiting after that.
    void Follow(const std::string& action, const std::string& detail, bool force = false) {
        async::Spawn(Tracker().GoDeepLink(action, detail, force));
        app.driver.StepFrames(1);
    }

    // Has to give the same text as the page branch of Describe, since the two are compared.
    static std::string Page(app::PageType type) { return "page " + std::to_string(static_cast<int>(type)); }

    std::vector<std::string> sent;

private:
    // In a test that calls StartRun again, these outlive the bus they were registered on.
    std::vector<app::Subscription> _subscriptions;
};

TEST_F(DeepLinkTest, EachPageNameOpensItsPageAndAnyOtherOpensTheLibrary) {
    // Names are matched with their case: "daily" opens Daily, but "Daily" falls back to Library,
    // as the empty name does.
    const std::pair<const char*, app::PageType> cases[] = {
        {"library", app::PageType::Library}, {"daily", app::PageType::Daily},     {"myArt", app::PageType::Gallery},
        {"setting", app::PageType::Setting}, {"Daily", app::PageType::Library},  {"", app::PageType::Library},
    };
    for (const auto& [name, page] : cases) {
        sent.clear();
        Follow("page", name);
        EXPECT_EQ(std::vector<std::string>{Page(page)}, sent) << "page \"" << name << "\"";
    }
}

TEST_F(DeepLinkTest, WithoutAPushServerThereIsNoToken) {
    // At 16 ms a frame this is 4.8 s, beyond the 3 s after which a run with a push address has its
    // token.
    app.driver.StepFrames(300);
    EXPECT_EQ("", Model().FcmToken());
    EXPECT_FALSE(app.driver.loop.HasWaiters()) << "nothing waits to register";
}

TEST_F(DeepLinkTest, ALinkIsFollowedOnlyRightAfterAStartOrResumeUnlessForcedAndNeverWhilePainting) {
    struct Case {
        std::int32_t frontSecond;
        bool inGaming;
        bool force;
        bool followed;
    };
    // Second 3 is still followed and second 4 is not, so the limit includes 3. Forcing lifts that
    // limit, as at second 10, but not the ban while painting: the last case is at second 2 and
    // forced, and still nothing is sent.
    const Case cases[] = {
        {0, false, false, true},  {3, false, false, true},  {4, false, false, false}, {10, false, false, false},
        {10, false, true, true},  {2, true, false, false},  {2, true, true, false},
    };
    for (const auto& c : cases) {
        sent.clear();
        Model().CurrentFrontSecond = c.frontSecond;
        Model().InGaming = c.inGaming;
        Follow("page", "daily", c.force);
        EXPECT_EQ(c.followed ? 1u : 0u, sent.size())
            << "second " << c.frontSecond << ", painting " << c.inGaming << ", forced " << c.force;
    }
}

TEST_F(DeepLinkTest, ALinkWaitsForTheFramework) {
    // A second run is needed because SetUp has already completed the framework of the first one.
    StartRun();
    // Declared before the subscription, so it outlives the handler that refers to it.
    std::vector<std::string> pages;
    auto subscription = bus->RegisterEvent<app::ComEventDeepLinkShowUI>(
        [&](const app::ComEventDeepLinkShowUI& e) { pages.push_back(Describe(e)); });
    Follow("page", "myArt");
    EXPECT_TRUE(pages.empty());
    bus->FrameworkReadyCompletion().Complete(true);
    EXPECT_EQ(std::vector<std::string>{Page(app::PageType::Gallery)}, pages);
}

TEST_F(DeepLinkTest, ACategoryLinkBringsTheLibraryForwardAndSelectsTheCategory) {
    Follow("category", "animals");
    // Comparing the whole vector also checks the order: the page comes first, then the category.
    EXPECT_EQ((std::vector<std::string>{Page(app::PageType::Library), "category animals"}), sent);
}

TEST_F(DeepLinkTest, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    const std::pair<const char*, bool> cases[] = {
        {"https://hueprint.example.org/news", true}, {"HTTP://example.org", true},   {"http://", false},
        {"file:///etc/passwd", false},               {"javascript:alert(1)", false}, {"intent://x#Intent;end", false},
        {"", false},                                 {" https://example.org", false},
    };
    for (const auto& [url, opened] : cases) {
        app.native.device.openedUrls.clear();
        Follow("web", url);
        EXPECT_EQ(opened ? std::vector<std::string>{url} : std::vector<std::string>{}, app.native.device.openedUrls)
            << url;
    }
}

TEST_F(DeepLinkTest, AnUnknownActionDoesNothing) {
    Follow("shop", "daily");
    Follow("", "");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(app.native.device.openedUrls.empty());
}

TEST_F(DeepLinkTest, OnlyAMessageOfExactlyTheTwoEntriesIsFollowed) {
    struct Case {
        PushData data;
        bool followed;
    };
    // The order of the entries does not matter, but their number and names do: a third entry
    // spoils a message that is otherwise valid, and two entries with "target" in place of "detail"
    // are not enough.
    const Case cases[] = {
        {{{"action", "page"}, {"detail", "daily"}}, true},
        {{{"detail", "daily"}, {"action", "page"}}, true},
        {{{"action", "page"}, {"detail", "daily"}, {"campaign", "spring"}}, false},
        {{{"action", "page"}}, false},
        {{{"action", "page"}, {"target", "daily"}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        sent.clear();
        Tracker().OnMessageReceived(PushMessage{"https://push.example.org", c.data});
        app.driver.StepFrames(1);
        EXPECT_EQ(c.followed ? std::vector<std::string>{Page(app::PageType::Daily)} : std::vector<std::string>{}, sent)
            << c.data.size() << " entries";
    }
}

TEST_F(DeepLinkTest, TheDebugLinkIsFollowedAtAnyTimeAndBadJsonShowsAToast) {
    // Far beyond second 3, where a link that is not forced would be dropped.
    Model().CurrentFrontSecond = 100;
    // Both entries must be strings in an object: a missing detail, the number 3 as detail and an
    // array all give the same toast as text that does not parse.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"action":"page","detail":"setting"})", {Page(app::PageType::Setting)}},
        {R"({"action":"page"})", {"toast The json is invalid"}},
        {R"({"action":"page","detail":3})", {"toast The json is invalid"}},
        {R"(["page","daily"])", {"toast The json is invalid"}},
        {"{\"action\":", {"toast The json is invalid"}},
        {"", {"toast The json is invalid"}},
    };
    for (const auto& [json, expected] : cases) {
        sent.clear();
        system->DebugPushDeepLink(json);
        app.driver.StepFrames(1);
        EXPECT_EQ(expected, sent) << json;
    }
}

TEST_F(DeepLinkTest, ALevelLinkBringsTheLibraryForwardThenOpensThatLevel) {
    // Set before StartRun, which hands it to the new system; the run from SetUp was given an empty
    // one. It writes to the same vector as the page handler, so the order of the two can be
    // compared.
    levelOpener = [this](std::string uuid) -> async::Task<void> {
        sent.push_back("level " + uuid);
        co_return;
    };
    StartRun();
    auto pages = bus->RegisterEvent<app::ComEventDeepLinkShowUI>(
        [this](const app::ComEventDeepLinkShowUI& e) { sent.push_back(Describe(e)); });
    bus->FrameworkReadyCompletion().Complete(true);
    // Drops whatever was recorded before the link, so that only the link's own effects are
    // compared.
    sent.clear();
    Follow("level", "lvl-0001");
    EXPECT_EQ((std::vector<std::string>{Page(app::PageType::Library), "level lvl-0001"}), sent);
}

TEST_F(DeepLinkTest, ThreeSecondsAfterTheStartTheInstallationHasItsPushTokenForGood) {
    // Nothing listens there: the subscription only retries.
    app.build.PushUrl = "http://127.0.0.1:9";
    StartRun();
    EXPECT_EQ("", Model().FcmToken());
    // 150 frames of 16 ms are 2.4 s; the 60 that follow bring it to 3.36 s, past the 3 s mark.
    app.driver.StepFrames(150);
    EXPECT_EQ("", Model().FcmToken()) << "not before 3 s";
    app.driver.StepFrames(60);
    const std::string token = Model().FcmToken();
    EXPECT_EQ(36u, token.size()) << token;

    StartRun();
    // 3.2 s into the second run, so a token made anew at the 3 s mark would already have replaced
    // the first.
    app.driver.StepFrames(200);
    EXPECT_EQ(token, bus->GetModel<app::AppModel>().FcmToken());
}

}  // namespace
}  // namespace hp::analytics
