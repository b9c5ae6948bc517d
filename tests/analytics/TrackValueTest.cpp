#include "analytics/TrackValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace hp::analytics {
namespace {

using namespace std::string_literals;

TEST(TrackValueText, EachKindHasItsText) {
    struct Case {
        TrackValue value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"as is, with spaces"s, "as is, with spaces"},
        {""s, ""},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {0.1, "0.1"},
        {0.1f, "0.1"},  // the float's own shortest form, not the double it widens to
        {100.0f, "100"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {true, "True"},
        {false, "False"},
        {std::monostate{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, TrackValueText(c.value));
    }
}

}  // namespace
}  // namespace hp::analytics
