#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analytics/EventTracker.h"
#include "analytics/FanOutFixture.h"
#include "support/LogCapture.h"

namespace hp::analytics {
namespace {

using namespace std::string_literals;
using nlohmann::json;

// The records of `service` for the event `name`: product-analytics "event", attribution "event_name",
// app-analytics "eventName".
std::vector<json> Named(const RecordingSink& sink, AnalyticsService service, const std::string& name) {
    std::vector<json> found;
    for (auto& record : sink.Of(service)) {
        const char* field = service == AnalyticsService::ProductAnalytics ? "event"
                            : service == AnalyticsService::Attribution    ? "event_name"
                                                                          : "eventName";
        if (record[field] == name) found.push_back(record);
    }
    return found;
}

TEST_F(FanOutTest, AnEventWithValuesReachesEachServiceInItsForm) {
    StartRun();
    system->SendTrackEvent("click_img_gallery", TrackValues{{"id", "abc"s}, {"place", std::int32_t{3}}, {"yes", true}});

    auto attribution = Named(sink, AnalyticsService::Attribution, "click_img_gallery");
    ASSERT_EQ(1u, attribution.size());
    EXPECT_EQ(json({{"id", "abc"}, {"place", "3"}, {"yes", "True"}}), attribution[0]["event_values"]);

    auto product = Named(sink, AnalyticsService::ProductAnalytics, "click_img_gallery");
    ASSERT_EQ(1u, product.size());
    EXPECT_EQ("abc", product[0]["properties"]["id"]);
    EXPECT_EQ(3, product[0]["properties"]["place"]);
    EXPECT_EQ(true, product[0]["properties"]["yes"]);

    auto app = Named(sink, AnalyticsService::AppAnalytics, "click_img_gallery");
    ASSERT_EQ(1u, app.size());
    EXPECT_EQ(json::parse(R"([{"key":"id","value":{"stringValue":"abc"}},
                              {"key":"place","value":{"intValue":"3"}},
                              {"key":"yes","value":{"stringValue":"True"}}])"),
              json(std::vector<json>(app[0]["attributes"].begin() + 1, app[0]["attributes"].end())));
}

TEST_F(FanOutTest, AnEventWithoutValuesCarriesNone) {
    StartRun();
    system->SendTrackEvent("show_librarypage", std::nullopt);

    auto attribution = Named(sink, AnalyticsService::Attribution, "show_librarypage");
    ASSERT_EQ(1u, attribution.size());
    EXPECT_TRUE(attribution[0]["event_values"].is_null());
    auto product = Named(sink, AnalyticsService::ProductAnalytics, "show_librarypage");
    ASSERT_EQ(1u, product.size());
    EXPECT_EQ(json({{"$lib", "hueprint"}}), product[0]["properties"]);
    auto app = Named(sink, AnalyticsService::AppAnalytics, "show_librarypage");
    ASSERT_EQ(1u, app.size());
    EXPECT_EQ(1u, app[0]["attributes"].size()) << "only the record's id";
}

TEST_F(FanOutTest, EveryRecordHasItsOwnIdWrittenInsideIt) {
    StartRun();
    for (int i = 0; i < 20; ++i) system->SendTrackEvent("show_dailypage", std::nullopt);

    std::set<std::string> ids;
    for (const auto& record : sink.records) {
        ids.insert(record.EventId);
        EXPECT_NE(std::string::npos, record.Json.find(record.EventId)) << record.Json;
    }
    EXPECT_EQ(sink.records.size(), ids.size());
}

TEST_F(FanOutTest, BothServicesKnowTheDeviceByOneDistinctIdThatOutlivesTheRun) {
    StartRun();
    const std::string distinctId = system->ProductAnalytics()->DistinctId();
    EXPECT_EQ(1u, Named(sink, AnalyticsService::ProductAnalytics, "Application Installed").size());
    StartRun();
    system->SendTrackEvent("show_dailypage", std::nullopt);

    EXPECT_EQ(distinctId, system->ProductAnalytics()->DistinctId());
    EXPECT_EQ(1u, Named(sink, AnalyticsService::ProductAnalytics, "Application Installed").size())
        << "installed once, opened twice";
    EXPECT_EQ(2u, Named(sink, AnalyticsService::ProductAnalytics, "Application Opened").size());
    auto attribution = Named(sink, AnalyticsService::Attribution, "show_dailypage");
    ASSERT_EQ(1u, attribution.size());
    EXPECT_EQ(distinctId, attribution[0]["customer_user_id"]);
    EXPECT_EQ(json({{"ta_distinct_id", distinctId}}), attribution[0]["additional_data"]);
    EXPECT_EQ(distinctId, Named(sink, AnalyticsService::ProductAnalytics, "show_dailypage")[0]["distinct_id"]);
}

TEST_F(FanOutTest, AFailingServiceCostsOnlyItselfTheEvent) {
    for (auto failing : kAnalyticsServices) {
        SCOPED_TRACE(std::string(ServiceName(failing)));
        sink.records.clear();
        sink.failing = failing;
        StartRun();
        EXPECT_NO_THROW(system->SendTrackEvent("share_img", TrackValues{{"id", "u"s}}));
        EXPECT_NO_THROW(system->SendTrackEvent("display_homepage", std::nullopt));
        for (auto service : kAnalyticsServices) {
            const std::size_t expected = service == failing ? 0 : 1;
            EXPECT_EQ(expected, Named(sink, service, "share_img").size()) << ServiceName(service);
            EXPECT_EQ(expected, Named(sink, service, "display_homepage").size()) << ServiceName(service);
        }
        EXPECT_EQ(2u, system->RecentEvents().size());
    }
}

TEST_F(FanOutTest, AServiceFaultIsLoggedWithTheTrackerTag) {
    app::AppModel::SetDebugMode(true);
    sink.failing = AnalyticsService::Attribution;
    StartRun();
    test::LogCapture log;
    system->SendTrackEvent("share_img", std::nullopt);

    EXPECT_TRUE(log.Contains("error|[Tracker] attribution failed: the service is down")) << log.Joined();
}

TEST_F(FanOutTest, ADevelopmentBuildLeavesAppAnalyticsUnstarted) {
    app::AppModel::SetDebugMode(true);
    StartRun();
    system->SendTrackEvent("share_img", TrackValues{{"id", "u"s}});

    EXPECT_FALSE(system->AppAnalytics()->IsInit());
    EXPECT_TRUE(sink.Of(AnalyticsService::AppAnalytics).empty());
    EXPECT_EQ(1u, Named(sink, AnalyticsService::Attribution, "share_img").size());
    EXPECT_EQ(1u, Named(sink, AnalyticsService::ProductAnalytics, "share_img").size());
}

TEST_F(FanOutTest, EventTrackerReachesTheServicesOnceStarted) {
    StartRun();
    EventTracker::ShowLibrary();

    EXPECT_TRUE(system->ServicesStarted());
    EXPECT_EQ(1u, Named(sink, AnalyticsService::AppAnalytics, "show_librarypage").size());
}

}  // namespace
}  // namespace hp::analytics
