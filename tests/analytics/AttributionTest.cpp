/*
 * Drives the attribution path of an EventTrackSystem, from a conversion JSON text to the app
 * model's MediaSource and to a "$set" record in the recording sink. Three tests hand the text over
 * through Convert; the other two let a local scripted server answer the request that a run makes
 * by itself. StartRun replaces the bus and the system over the same settings store, while the sink
 * keeps its records from run to run. MediaSource is set at once, but the user property waits for
 * FrameworkReady.
 */
#include <gtest/gtest.h>

#include <string>

#include "analytics/FanOutFixture.h"
#include "platform/net/support/ScriptedServer.h"

namespace hp::analytics {
namespace {

using nlohmann::json;

class AttributionTest : public FanOutTest {
protected:
    // The "$set" records of product analytics: the user properties it was given.
    std::vector<json> UserProperties() const {
        std::vector<json> found;
        for (auto& record : sink.Of(AnalyticsService::ProductAnalytics)) {
            // The records are non-const copies, so a missing "event" key reads as null and the
            // record is skipped.
            if (record["event"] == "$set") found.push_back(record["properties"]["$set"]);
        }
        return found;
    }

    // The attribution service delivering its conversion data.
    void Convert(const std::string& text) {
        // Nothing waits for the spawned task here: MediaSource is already set when Convert
        // returns, while the rest may still be waiting for the framework.
        async::Spawn(system->Attribution()->OnConversionData(text, Model(), bus->FrameworkReady()));
    }

    // Looked up anew on each call, because StartRun destroys the bus together with its models.
    app::AppModel& Model() { return bus->GetModel<app::AppModel>(); }
};

TEST_F(AttributionTest, ConversionDataBecomesTheMediaSourceAndOnceReadyTheAdsObject) {
    StartRun();
    Convert(R"({"af_status":"Non-organic","media_source":"video","campaign":"spring","af_ad":"a7","other":"x"})");

    // The model takes the value of "af_status", not the one of "media_source", which is "video"
    // here.
    EXPECT_EQ("Non-organic", Model().MediaSource());
    EXPECT_TRUE(UserProperties().empty()) << "product analytics waits for the framework";
    bus->FrameworkReadyCompletion().Complete(true);

    ASSERT_EQ(1u, UserProperties().size());
    // No "af_adset", so no "ad_group_name".
    EXPECT_EQ(json::parse(R"({"te_ads_object":{"conversion":"Non-organic","media_source":"video",
                                               "campaign_name":"spring","ad_name":"a7"}})"),
              UserProperties()[0]);
}

TEST_F(AttributionTest, ALaterConversionKeepsTheFirstMediaSource) {
    StartRun();
    bus->FrameworkReadyCompletion().Complete(true);
    Convert(R"({"af_status":"organic"})");
    Convert(R"({"af_status":"Non-organic","af_adset":"set-1"})");

    EXPECT_EQ("organic", Model().MediaSource());
    ASSERT_EQ(2u, UserProperties().size());
    EXPECT_EQ(json::parse(R"({"te_ads_object":{"conversion":"Non-organic","ad_group_name":"set-1"}})"),
              UserProperties()[1]);
}

TEST_F(AttributionTest, ConversionDataThatIsNoObjectIsIgnored) {
    StartRun();
    // With the framework ready, an empty list below means the text was ignored and not merely held
    // back.
    bus->FrameworkReadyCompletion().Complete(true);
    for (const char* text : {"", "[1]", "{\"af_status\":", "\"organic\""}) {
        SCOPED_TRACE(text);
        Convert(text);
    }
    EXPECT_EQ("", Model().MediaSource());
    EXPECT_TRUE(UserProperties().empty());
}

TEST_F(AttributionTest, TheConversionDataIsAskedForOncePerInstallation) {
    test::ScriptedServer server([](const test::ServerRequest&, int) {
        return test::ServerReply{.Body = R"({"af_status":"Non-organic","media_source":"video"})"};
    });
    // Set before StartRun, which builds the models from app.build and starts AsyncInit.
    app.build.AttributionConversionUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/attribution";
    StartRun();
    bus->FrameworkReadyCompletion().Complete(true);
    ASSERT_TRUE(app.driver.RunUntil([&] { return !UserProperties().empty(); }));
    // Copied now, because the next StartRun destroys this system.
    const std::string distinctId = system->ProductAnalytics()->DistinctId();
    StartRun();
    bus->FrameworkReadyCompletion().Complete(true);
    // Gives a second request time to show up before the requests are counted.
    app.driver.StepFrames(20);

    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ("/attribution?id=" + distinctId, server.Requests()[0].Target);
    EXPECT_EQ("Bearer hueprintDevKey2026abcd", server.Requests()[0].Header("Authorization").value_or("none"));
    // Only one request was made, so the second run's new model did not get this from another
    // answer.
    EXPECT_EQ("Non-organic", bus->GetModel<app::AppModel>().MediaSource());
}

TEST_F(AttributionTest, AFailedRequestIsAskedAgainAtTheNextStart) {
    test::ScriptedServer server([](const test::ServerRequest&, int index) {
        return index == 0 ? test::ServerReply{.Status = 500, .Reason = "Internal Server Error"}
                          : test::ServerReply{.Body = R"({"af_status":"organic"})"};
    });
    app.build.AttributionConversionUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/attribution";
    StartRun();
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Requests().size() == 1; }));
    // The server has seen the request, but the client still needs frames to take in the 500
    // answer.
    app.driver.StepFrames(5);
    EXPECT_EQ("", bus->GetModel<app::AppModel>().MediaSource());
    StartRun();

    ASSERT_TRUE(app.driver.RunUntil([&] { return bus->GetModel<app::AppModel>().MediaSource() == "organic"; }));
    EXPECT_EQ(2u, server.Requests().size());
}

}  // namespace
}  // namespace hp::analytics
