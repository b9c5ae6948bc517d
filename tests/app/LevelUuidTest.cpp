#include "app/LevelUuid.h"

#include <gtest/gtest.h>

#include <string>

namespace hp::app {
namespace {

TEST(LevelUuid, OnlyPlainNamesThatStayInTheirFolderAreUsable) {
    struct Case {
        std::string uuid;
        bool usable;
    };
    const Case cases[] = {
        {"oc-cat-1", true},
        {"Level_2.v3", true},
        {std::string(kMaxUuidLength, 'a'), true},
        {std::string(kMaxUuidLength + 1, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a/b", false},
        {"a\\b", false},
        {"a%b", false},  // would change the meaning of an address
        {"a?b", false},
        {"a#b", false},
        {"a b", false},
        {std::string("a\0b", 3), false},
        {"caf\xc3\xa9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableUuid(c.uuid), c.usable) << '"' << c.uuid << '"';
}

}  // namespace
}  // namespace hp::app
