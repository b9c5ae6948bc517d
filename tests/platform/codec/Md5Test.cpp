#include <gtest/gtest.h>

#include <string>

#include "platform/codec/Image.h"

namespace hp::codec {
namespace {

TEST(Md5, DigestIsLowerCaseHexOfTheBytes) {
    struct Case {
        std::string bytes;
        const char* digest;
    };
    for (const Case& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                          Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                          Case{std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"}})
        EXPECT_EQ(Md5Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace hp::codec
