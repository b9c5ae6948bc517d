#include "content-server/ByteRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace hp::contentserver {
namespace {

TEST(ByteRangeTest, OneRangeIsHonouredAndWhatTheFileDoesNotHoldIsUnsatisfiable) {
    using Kind = ByteRange::Kind;
    struct Case {
        const char* header;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first, length;
    };
    const std::vector<Case> cases = {
        {"", 1000, Kind::Whole, 0, 1000},
        {"bytes=0-", 1000, Kind::Part, 0, 1000},
        {"bytes=400-", 1000, Kind::Part, 400, 600},
        {"bytes=999-", 1000, Kind::Part, 999, 1},
        {"bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=5000-6000", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=10-19", 1000, Kind::Part, 10, 10},
        {"bytes=10-5000", 1000, Kind::Part, 10, 990},
        {"bytes=-10", 1000, Kind::Part, 990, 10},
        {"bytes=-5000", 1000, Kind::Part, 0, 1000},
        {"bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        {"Bytes= 7 - 8 ", 1000, Kind::Part, 7, 2},
        {"bytes=0-1,5-6", 1000, Kind::Whole, 0, 1000},
        {"bytes=5000-6000,0-1", 1000, Kind::Whole, 0, 1000},
        {"bytes=-5,-10", 1000, Kind::Whole, 0, 1000},
        {"bytes=9-3", 1000, Kind::Whole, 0, 1000},
        {"bytes=50-10", 1000, Kind::Whole, 0, 1000},
        {"bytes=5000-10", 1000, Kind::Whole, 0, 1000},
        {"bytes=--5", 1000, Kind::Whole, 0, 1000},
        {"items=0-1", 1000, Kind::Whole, 0, 1000},
        {"bytes=x-", 1000, Kind::Whole, 0, 1000},
        {"bytes=99999999999999999999-", 1000, Kind::Whole, 0, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " of " + std::to_string(c.size));
        ByteRange range = ResolveRange(c.header, c.size);
        EXPECT_EQ(range.kind, c.kind);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.length, c.length);
    }
}

}  // namespace
}  // namespace hp::contentserver
