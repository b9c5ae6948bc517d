/*
 * Compares the addresses, signed queries, cache keys and headers that ApiModel builds with literal
 * expected texts. Each test gets a new fixture: it fills the build settings, locale and platform,
 * then makes a bus over those services and puts the model on it. The tests then move the clock or
 * change the locale on the same model, which shows that requests read both at each call while
 * cache keys depend on neither. The last test also passes a signed query back through
 * VerifySignedQuery.
 */
#include "content/ApiModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/MainBus.h"
#include "content/ApiSignature.h"
#include "support/TestApp.h"

namespace hp::transfer {
namespace {

using namespace std::chrono_literals;

// The values the expected texts below were worked out with (digests with md5sum over the key followed by
// the joined text); the test's clock stands at 2026-03-01 08:15:00, 1772352900 s as the server counts.
constexpr const char* kHost = "https://content.test";
// Every literal digest below depends on this key, so changing it means working all of them out
// again.
constexpr const char* kKey = "s3Gn8wKe5Tq1Zb7Y";

class ApiModelTest : public ::testing::Test {
protected:
    ApiModelTest() {
        app.build.ServerHost = kHost;
        app.build.PublicSign = kKey;
        app.build.AppClientID = "32";
        app.build.Version = "0.1.0";
        app.build.PublicPath = "/api/client/";
        app.build.PathLaunch = "l4unch0app/";
        app.build.PathLibrary = "l1brary0cat/";
        app.build.PathDaily = "d4ily0calendr/";
        app.build.PathLevel = "LVL/";
        app.localization.SetDeviceLocale({"en", "US"});
        app.native.device.platform = "Android";
        bus = std::make_unique<app::MainBus>(app.Services());
        api = &bus->InitModel(std::make_unique<ApiModel>(app.build));
    }

    // Declared before the bus, which is built from its services, so that it is destroyed after the
    // bus.
    test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    // Points at the model the bus owns; valid as long as the bus lives.
    ApiModel* api = nullptr;
};

TEST_F(ApiModelTest, EndpointsAreTheHostThePublicPathAndTheirSegment) {
    EXPECT_EQ(api->ApiLaunch(), "https://content.test/api/client/l4unch0app/");
    EXPECT_EQ(api->ApiLibrary(), "https://content.test/api/client/l1brary0cat/");
    EXPECT_EQ(api->ApiDaily(), "https://content.test/api/client/d4ily0calendr/");
    EXPECT_EQ(api->ApiLevel(), "https://content.test/api/client/LVL/");
}

// In each expected query the names stand in alphabetical order and the signature comes last. The
// texts are compared whole, so a renamed, moved or added parameter fails here.
TEST_F(ApiModelTest, RequestsCarryTheWireNamesInTheServersOrderAndTheirSignature) {
    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // The arguments differ so that a swap shows: 7, 48 and 96 must come out as categoryId,
    // maxCount and startFrom. The level request carries no timeRecord, so its address does not
    // change with the clock.
    const Case cases[] = {
        {"launch", api->GetApiLaunchUrl(),
         "https://content.test/api/client/l4unch0app/?appInfoIdentifier=32&element_type=one&lang=enus"
         "&response_payload=one&softwareVersion=0.1.0&timeRecord=1772352900&zoneOfTime=Etc/GMT"
         "&sign=e37135d5eb70213bcf98572513b47afd"},
        {"level list", api->GetApiLevelListUrl(7, 48, 96),
         "https://content.test/api/client/l1brary0cat/?categoryId=7&element_type=one&maxCount=48"
         "&response_payload=one&startFrom=96&timeRecord=1772352900&zoneOfTime=Etc/GMT"
         "&sign=38e4436023bd8ccbae48b2e6c277db91"},
        {"daily list", api->GetApiDailyListUrl(50, 0),
         "https://content.test/api/client/d4ily0calendr/?appInfoIdentifier=32&element_type=one&maxCount=50"
         "&response_payload=one&startFrom=0&timeRecord=1772352900&zoneOfTime=Etc/GMT"
         "&sign=8743dbad65c19bcebef4cfd0ad43bcd7"},
        {"level", api->GetApiLevelUrl("lvl-001"),
         "https://content.test/api/client/LVL/?appInfoIdentifier=32&paint_stamp=lvl-001"
         "&sign=a5ed0f639f54f3abacc9cb0ca54a7ae2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST_F(ApiModelTest, TheSameParametersSignAlikeAndANewTimestampSignsAnew) {
    auto first = api->GetApiLevelListUrl(7, 48, 0);
    EXPECT_EQ(api->GetApiLevelListUrl(7, 48, 0), first);
    // One second is the smallest step that timeRecord can show: 1772352900 becomes 1772352901.
    app.driver.clock.Advance(1s);
    auto later = api->GetApiLevelListUrl(7, 48, 0);
    EXPECT_NE(later, first);
    // The new timeRecord alone already makes the addresses differ; cutting both at the signature
    // proves that the digest changed too.
    EXPECT_NE(later.substr(later.find("&sign=")), first.substr(first.find("&sign=")));
}

TEST_F(ApiModelTest, CacheKeysIgnoreTheTimeThePageAndTheLanguage) {
    const std::string launch = api->GetApiLaunchKey();
    const std::string animals = api->GetApiLevelListKey("animals");
    const std::string daily = api->GetApiDailyListKey();
    EXPECT_EQ(launch,
              "https://content.test/api/client/l4unch0app/?app_info_id=32&version=0.1.0"
              "&sign=38aa9e95bd59f86a72957d574e7b6161");
    EXPECT_EQ(animals,
              "https://content.test/api/client/d4ily0calendr/?category_id=animals"
              "&sign=9a3de81fa7581588507c8edafb63556a");
    EXPECT_EQ(daily, "https://content.test/api/client/d4ily0calendr/");

    // Thirty hours from 08:15 ends at 14:15 on the next day, so a key with either the time or the
    // date in it would change.
    app.driver.clock.Advance(std::chrono::hours(30));
    app.localization.SetDeviceLocale({"de", "DE"});
    EXPECT_EQ(api->GetApiLaunchKey(), launch);
    EXPECT_EQ(api->GetApiLevelListKey("animals"), animals);
    EXPECT_EQ(api->GetApiDailyListKey(), daily);
    EXPECT_NE(api->GetApiLevelListKey("food"), animals);
    // Language and country are joined in lower case, so de and DE give dede.
    EXPECT_NE(api->GetApiLaunchUrl().find("lang=dede"), std::string::npos) << "the request itself follows the language";
}

TEST_F(ApiModelTest, PublicHeadersNameTheDeviceTheAppAndTheLanguage) {
    EXPECT_EQ(api->GetPublicHeader(), (net::HeaderList{{"platform", "Android"},
                                                       {"app", app.build.BundleId},
                                                       {"version", "0.1.0"},
                                                       {"channel", "google play"},
                                                       {"language", "enus"},
                                                       {"country", "US"}}));
}

// A uuid from outside (a push message's deep link) must not be able to add parameters of its own to a
// request the game signs.
TEST_F(ApiModelTest, AValueThatWouldSplitTheQueryIsEncodedSoItStaysOneValue) {
    // Left as they are, the & and = in this uuid would read as a second appInfoIdentifier; they
    // become %26 and %3D instead.
    auto url = api->GetApiLevelUrl("u&appInfoIdentifier=1");
    EXPECT_EQ(url,
              "https://content.test/api/client/LVL/?appInfoIdentifier=32&paint_stamp=u%26appInfoIdentifier%3D1"
              "&sign=152dbb6a694ce8679843d9027ccb299d");
    // The query is passed without its question mark, hence the + 1.
    auto received = VerifySignedQuery(url.substr(url.find('?') + 1), kKey);
    ASSERT_TRUE(received.has_value());
    // The verified values come back still percent-encoded; whoever needs the original text has to
    // decode it.
    EXPECT_EQ(*received, (QueryParams{{"appInfoIdentifier", "32"}, {"paint_stamp", "u%26appInfoIdentifier%3D1"}}));
    // A space becomes %20 rather than a plus, a real plus becomes %2B, and é is encoded as its two
    // UTF-8 bytes, C3 and A9. The signature is cut off because only the encoding matters here.
    auto query = api->GetParamString({{"a", "x y#%+\n/é"}});
    EXPECT_EQ(query.substr(0, query.find("&sign=")), "?a=x%20y%23%25%2B%0A/%C3%A9") << "the \"/\" stays as it is";
}

}  // namespace
}  // namespace hp::transfer
