#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/PushStreamLine.h"
#include "analytics/PushToken.h"

namespace hp::analytics {
namespace {

TEST(PushStreamLineTest, ReadsTheLinesOfAnNtfyStream) {
    struct Case {
        std::string line;
        std::string event;
        std::string id;
        PushData data;
        bool reads;
    };
    const Case cases[] = {
        {R"({"id":"SLiKI64DOt","time":1635528757,"event":"open","topic":"t1"})", "open", "SLiKI64DOt", {}, true},
        {R"({"id":"k1","time":1635528757,"event":"keepalive","topic":"t1"})", "keepalive", "k1", {}, true},
        {R"({"id":"hwQ2YpKdmg","time":1,"expires":2,"event":"message","topic":"t1",)"
         R"("message":"{\"detail\":\"daily\",\"action\":\"page\"}"})",
         "message", "hwQ2YpKdmg", {{"detail", "daily"}, {"action", "page"}}, true},
        // A message with a title and tags, as any ntfy publisher may send, still reads by its text.
        {R"({"id":"m2","event":"message","title":"Hi","tags":["tada"],"message":"{\"a\":\"1\",\"b\":\"2\",\"c\":\"3\"}"})",
         "message", "m2", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, true},
        {R"({"id":"m3","event":"message","message":"Disk full"})", "message", "m3", {}, false},
        {R"({"id":"m4","event":"message","message":"{\"action\":3,\"detail\":\"x\"}"})", "message", "m4", {}, false},
        {R"({"id":"m5","event":"message"})", "message", "m5", {}, false},
        {R"({"id":"m6","time":1})", "", "m6", {}, false},
        {R"(["event","message"])", "", "", {}, false},
        {R"({"id":"m7","event":"message","message":"{\"act)", "", "", {}, false},
        {"", "", "", {}, false},
    };
    for (const auto& c : cases) {
        PushStreamLine read = ReadPushStreamLine(c.line);
        EXPECT_EQ(c.reads, read.Error.empty()) << c.line << ": " << read.Error;
        if (!c.reads) {
            EXPECT_FALSE(read.IsMessage()) << c.line;
            continue;
        }
        EXPECT_EQ(c.event, read.Event) << c.line;
        EXPECT_EQ(c.id, read.Id) << c.line;
        EXPECT_EQ(c.data, read.Data) << c.line;
    }
}

TEST(PushTokenTest, AStoredTokenIsKeptAndAnythingElseIsReplacedByANewOne) {
    EXPECT_EQ("0f3c9a1e-7b2d-4c6f-8a0e-1b3d5c7f9a2e", PushTokenFor("0f3c9a1e-7b2d-4c6f-8a0e-1b3d5c7f9a2e"));
    for (const std::string& stored : std::vector<std::string>{"", "a/b", "x?since=all", std::string(65, 'a')}) {
        const std::string made = PushTokenFor(stored);
        EXPECT_NE(stored, made);
        EXPECT_TRUE(IsPushTopic(made)) << made;
    }
    EXPECT_NE(PushTokenFor(""), PushTokenFor(""));
}

}  // namespace
}  // namespace hp::analytics
