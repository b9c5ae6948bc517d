#include "analytics/TrackConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "support/LogCapture.h"

namespace hp::analytics {
namespace {

using namespace std::string_literals;
using Json = nlohmann::ordered_json;

TEST(TrackConversion, EachValueKindReachesTheThreeServicesInItsOwnForm) {
    struct Case {
        const char* what;
        TrackValue value;
        AppParameterValue app;
        std::string attribution;
        Json product;
    };
    const std::vector<Case> cases = {
        {"string", "abc"s, "abc"s, "abc", "abc"},
        {"32-bit integer", std::int32_t{3}, std::int64_t{3}, "3", 3},
        {"64-bit integer", std::int64_t{1} << 40, std::int64_t{1} << 40, "1099511627776", std::int64_t{1} << 40},
        {"double", 0.1, 0.1, "0.1", 0.1},
        // The float's own shortest form, not the 0.10000000149... it widens to.
        {"float", 0.1f, 0.1, "0.1", 0.1},
        {"true", true, "True"s, "True", true},
        {"false", false, "False"s, "False", false},
        {"null", std::monostate{}, NoValue{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertedValues out = ConvertTrackValues({{"k", c.value}});
        EXPECT_EQ((AppParameters{{"k", c.app}}), out.AppAnalytics);
        EXPECT_EQ((AttributionTexts{{"k", c.attribution}}), out.Attribution);
        EXPECT_EQ((Json{{"k", c.product}}), out.ProductAnalytics) << out.ProductAnalytics.dump();
    }
}

TEST(TrackConversion, KeepsTheEventsOrderOfKeys) {
    ConvertedValues out = ConvertTrackValues({{"id", "abc"s}, {"place", std::int32_t{3}}});

    EXPECT_EQ((AttributionTexts{{"id", "abc"}, {"place", "3"}}), out.Attribution);
    EXPECT_EQ((AppParameters{{"id", "abc"s}, {"place", std::int64_t{3}}}), out.AppAnalytics);
    EXPECT_EQ(R"({"id":"abc","place":3})", out.ProductAnalytics.dump());
}

TEST(TrackConversion, ANumberNoServiceCanCarryBecomesFormatErrorAndIsLogged) {
    app::AppModel::SetDebugMode(true);
    test::LogCapture log;
    ConvertedValues out = ConvertTrackValues({{"a", 1.0},
                                             {"nan", std::numeric_limits<double>::quiet_NaN()},
                                             {"inf", std::numeric_limits<float>::infinity()},
                                             {"b", std::int32_t{2}}});
    app::AppModel::ResetDebugModeForTests();

    EXPECT_EQ((AppParameters{{"a", 1.0}, {"nan", "FormatError"s}, {"inf", "FormatError"s}, {"b", std::int64_t{2}}}),
              out.AppAnalytics);
    EXPECT_EQ((AttributionTexts{{"a", "1"}, {"b", "2"}}), out.Attribution);
    EXPECT_EQ(R"({"a":1.0,"b":2})", out.ProductAnalytics.dump());
    EXPECT_EQ((std::vector<std::string>{"error|[TrackerFormat] \"nan\" has a value no service can take: nan",
                                        "error|[TrackerFormat] \"inf\" has a value no service can take: inf"}),
              log.Lines());
}

}  // namespace
}  // namespace hp::analytics
