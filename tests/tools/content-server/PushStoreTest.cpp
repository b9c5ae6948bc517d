/*
 * Exercises the push message store on a clock the tests move by hand, so that messages age without
 * any waiting. Messages enter through Publish or PublishToAll and leave through Take, which hands
 * them over once. Most tests share the fixture's store, made anew for each test, and changing
 * `now` moves that store's time as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content-server/PushStore.h"

namespace hp::contentserver {
namespace {

std::vector<std::string> Texts(const std::vector<PushMessage>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(message.Message);
    return texts;
}

class PushStoreTest : public ::testing::Test {
protected:
    std::int64_t now = 1'800'000'000;
    // The lambda reads `now` when it is called, not when the store is made, so a later change of
    // `now` reaches the store.
    PushStore store{[this] { return now; }};
};

TEST_F(PushStoreTest, AMessageIsKeptUntilAStreamTakesIt) {
    ASSERT_TRUE(store.Publish("t1", "one"));
    ASSERT_TRUE(store.Publish("t1", "two"));
    store.Publish("t2", "other");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), Texts(store.Take("t1", "all")));
    EXPECT_TRUE(store.Take("t1", "all").empty()) << "delivered once";
    EXPECT_EQ(std::vector<std::string>{"other"}, Texts(store.Take("t2", "")));
}

TEST_F(PushStoreTest, SinceResumesAfterAMessageIdOrFromATime) {
    const std::int64_t start = now;
    struct Case {
        std::string since;  // "<first id>" stands for the id of the first message
        std::vector<std::string> taken;
    };
    // "one" is published at start, the others at start + 10. A time includes its own second: start
    // + 10 takes two messages, start + 11 none. An id excludes its own message, and an unknown id
    // takes everything.
    const Case cases[] = {
        {"<first id>", {"two", "three"}},
        {"unknownId123", {"one", "two", "three"}},
        {"all", {"one", "two", "three"}},
        {"", {"one", "two", "three"}},
        {std::to_string(start + 10), {"two", "three"}},
        {std::to_string(start + 11), {}},
    };
    for (const auto& c : cases) {
        // The previous case left the clock at start + 10; without the reset "one" would no longer
        // be older than the others.
        now = start;
        PushStore fresh{[this] { return now; }};
        auto first = fresh.Publish("t1", "one");
        now = start + 10;
        fresh.Publish("t1", "two");
        fresh.Publish("t1", "three");
        const std::string since = c.since == "<first id>" ? first->Id : c.since;
        EXPECT_EQ(c.taken, Texts(fresh.Take("t1", since))) << "since " << c.since;
    }
}

TEST_F(PushStoreTest, AMessageNobodyTakesIsGoneAfterADay) {
    store.Publish("t1", "old");
    store.Publish("t2", "old");
    // Both old messages are now one second short of the limit; the next step brings t2's to
    // exactly kKeepFor, which already counts as expired.
    now += PushStore::kKeepFor.count() - 1;
    store.Publish("t1", "new");
    EXPECT_EQ((std::vector<std::string>{"old", "new"}), Texts(store.Take("t1", "all"))) << "a second short of a day";
    now += 1;
    EXPECT_TRUE(store.Take("t2", "all").empty()) << "a day old";
}

TEST_F(PushStoreTest, AMessageForEveryTokenGoesToEachTopicThatEverSubscribed) {
    store.Subscribe("t1");
    store.Subscribe("t2");
    // Taking from t1 must not end its subscription: the count below is still two.
    store.Take("t1", "all");
    EXPECT_EQ(2u, store.PublishToAll("hello"));
    EXPECT_EQ(std::vector<std::string>{"hello"}, Texts(store.Take("t1", "all")));
    EXPECT_EQ(std::vector<std::string>{"hello"}, Texts(store.Take("t2", "all")));
    EXPECT_TRUE(store.Take("t3", "all").empty());
}

TEST_F(PushStoreTest, ATopicKeepsItsNewestMessagesOnly) {
    // Publishes 0 to kMaxKeptPerTopic + 4, so the five oldest, 0 to 4, are dropped and "5" comes
    // first.
    for (std::size_t i = 0; i < PushStore::kMaxKeptPerTopic + 5; ++i) store.Publish("t1", std::to_string(i));
    auto taken = store.Take("t1", "all");
    ASSERT_EQ(PushStore::kMaxKeptPerTopic, taken.size());
    EXPECT_EQ("5", taken.front().Message);
}

TEST_F(PushStoreTest, EveryPublishRaisesTheGeneration) {
    const auto before = store.Generation();
    store.Publish("t1", "x");
    store.PublishToAll("y");
    EXPECT_EQ(before + 2, store.Generation());
}

TEST(PushTopicTest, TopicsAreNtfysNames) {
    const std::pair<std::string, bool> cases[] = {
        {"0f3c9a1e-7b2d-4c6f-8a0e-1b3d5c7f9a2e", true}, {"a_B-9", true},     {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},                  {"", false},         {"a/b", false},
        {"a.b", false},                                 {"a%2Fb", false},    {"json?x", false},
    };
    for (const auto& [topic, valid] : cases) EXPECT_EQ(valid, PushStore::ValidTopic(topic)) << topic;
}

}  // namespace
}  // namespace hp::contentserver
