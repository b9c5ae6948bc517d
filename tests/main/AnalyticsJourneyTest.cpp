// The game's analytics end to end: a journey played headless against the real content server, whose
// collector takes the three services' batches; `hueprint-content events` then lists what arrived. Events still
// queued when the game quits go out at its next start, so a short second run lets the queue drain.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/WireTime.h"
#include "main/support/CollectedEvents.h"
#include "main/support/JourneyContent.h"
#include "main/support/JourneyGame.h"
#include "main/support/JourneyServer.h"
#include "support/TempDir.h"

namespace hp::main::test {
namespace {

// The script plays the first tile only, and the event counts and the parameters checked below
// depend on that. A bare paint-all has to finish the level, or the wait for Result would fail.
constexpr const char* kJourney = R"(
wait-page Library 60
wait-node LevelItem 30
wait-ms 2000
tap-node LevelItem 0
wait-page Game 60
paint-all
wait-page Result 60
key back
wait-page Library 30
)";

constexpr const char* kDrain = R"(
wait-page Library 60
wait-ms 4000
)";

TEST(AnalyticsJourneyTest, EveryEventOfAJourneyReachesTheCollectorOnceForEachServiceWithItsParameters) {
    hp::test::TempDir dir;
    JourneyContent content{dir.Path() / "content"};
    content.WriteOffline();
    JourneyServer server{content.Dir()};
    JourneyGame game{dir.Path() / "game", server.Origin(), content};
    // The three services get separate paths on the one local server. The product analytics host is
    // passed in Base64, the other two as plain URLs. All are set before the first Play so that
    // both runs report to the same collector.
    game.AddEnvironment("HUEPRINT_APPANALYTICSURL=" + server.Origin() + "/collect/otlp");
    game.AddEnvironment("HUEPRINT_ATTRIBUTIONURL=" + server.Origin() + "/collect/attribution");
    game.AddEnvironment("HUEPRINT_PRODUCTANALYTICSHOST=" + Base64(server.Origin() + "/collect/posthog"));

    const GameEnded played = game.Play(kJourney);
    ASSERT_EQ(0, played.exitCode) << played.output;
    // Taken between the two runs, this moment separates their events. Without it, the start events
    // of the draining run could be counted as the journey's and break the count of one.
    const std::string secondRun = analytics::IsoUtcText(std::chrono::system_clock::now());
    const GameEnded drained = game.Play(kDrain);
    ASSERT_EQ(0, drained.exitCode) << drained.output;

    std::map<std::pair<std::string, std::string>, std::vector<nlohmann::json>> journey;
    std::set<std::string> ids;
    for (const auto& event : CollectedEvents(content.Dir())) {
        // This check comes before the time filter, so it covers the events of both runs: a batch
        // that was sent again and stored again shows up here.
        EXPECT_TRUE(ids.insert(event["id"].get<std::string>()).second) << "stored twice: " << event.dump();
        // The times are compared as text, which gives the right order only while the events' times
        // have the same UTC format as secondRun.
        if (event["time"].get<std::string>() < secondRun) journey[{event["service"], event["name"]}].push_back(event);
    }
    const std::vector<std::string> expected = {
        "app_start_loading", "app_sdk_comp",         "first_load_app",         "display_homepage",
        "network_status_app", "click_img_life_1",    "click_img_gallery",      "start_loading_img",
        "enter_img_load",    "enter_img_colorpage",  "network_status_level",   "registration_complete_img_1",
        "registration_complete_img_2", "completion_img_life_1", "img_completion_success", "img_finish",
        "day1_finish_1img",  "dur_color",            "return_img"};
    for (const std::string service : {"app-analytics", "attribution", "product-analytics"}) {
        for (const auto& name : expected) {
            // Looking up a missing pair creates an empty list, so an event that never arrived
            // fails as 0 instead of throwing. Names outside the expected list are not checked.
            EXPECT_EQ(1u, (journey[{service, name}].size())) << service << " " << name;
        }
    }

    // The parameters, each service in its own form.
    auto& product = journey[{"product-analytics", "click_img_gallery"}];
    ASSERT_EQ(1u, product.size());
    EXPECT_EQ(content.ForYou().front(), product[0]["event"]["properties"]["id"]);
    // The script tapped tile 0, hence the place. In this service's form the place is text while
    // img_num is a number; attribution below carries img_num as text.
    EXPECT_EQ("0", product[0]["event"]["properties"]["place"]);
    EXPECT_EQ(1, product[0]["event"]["properties"]["img_num"]);
    auto& attribution = journey[{"attribution", "click_img_gallery"}];
    ASSERT_EQ(1u, attribution.size());
    EXPECT_EQ("1", attribution[0]["event"]["event_values"]["img_num"]);
    auto& app = journey[{"app-analytics", "img_finish"}];
    ASSERT_EQ(1u, app.size());
    bool sawCount = false;
    // These attributes are a list of key and value pairs, so the key has to be searched for. The
    // value is an object naming its type, with the integer written as text. A missing key leaves
    // sawCount false and fails too.
    for (const auto& attribute : app[0]["event"]["attributes"]) {
        if (attribute["key"] == "img_num") sawCount = attribute["value"] == nlohmann::json{{"intValue", "1"}};
    }
    EXPECT_TRUE(sawCount) << app[0].dump();
}

}  // namespace
}  // namespace hp::main::test
