/*
 * Feeds request bodies in three event formats to ReadCollectedBatch and checks what comes back. An
 * accepted body must yield its event with id, service, name and time, whatever field names the
 * format uses. A refused body must yield an error whose code is an HTTP status, with no partial
 * result. The tests share kKeys and the sample bodies, so changing a key or a body affects
 * accepted and refused cases alike.
 */
#include "content-server/EventCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp::contentserver {
namespace {

// The first key is expected in the body's api_key field, the other two in the Authorization header
// after "Bearer ".
const CollectorKeys kKeys{"project-1", "otlp-1", "dev-1"};

constexpr const char* kPostHog =
    R"({"api_key":"project-1","batch":[{"uuid":"a1","event":"show_librarypage","timestamp":"2027-01-02T08:00:00.000Z"}]})";
// The id expected from this record is b2, from the log.record.uid attribute, and not u from the
// attribute called id. The time is in nanoseconds: 1798876800000000000 / 10^9 = 1798876800
// seconds, which is 2027-01-02T08:00:00Z.
constexpr const char* kOtlp =
    R"({"resourceLogs":[{"scopeLogs":[{"logRecords":[{"timeUnixNano":"1798876800000000000","eventName":"share_img",)"
    R"("attributes":[{"key":"log.record.uid","value":{"stringValue":"b2"}},{"key":"id","value":{"stringValue":"u"}}]}]}]}]})";
constexpr const char* kPostbacks =
    R"({"postbacks":[{"event_id":"c3","event_name":"retry_img","event_time":"2027-01-02T08:00:01.000Z"}]})";

TEST(EventCollector, EachFormatGivesItsEventsWithIdNameAndTime) {
    struct Case {
        const char* path;
        const char* authorization;
        const char* body;
        CollectedEvent expected;
    };
    // The first path is tried with and without its closing slash, and both must reach the same
    // reader. The two empty strings that end each expected event are not compared below.
    const std::vector<Case> cases = {
        {"/collect/posthog/batch/", "", kPostHog,
         {"a1", "product-analytics", "show_librarypage", "2027-01-02T08:00:00.000Z", "", ""}},
        {"/collect/posthog/batch", "", kPostHog,
         {"a1", "product-analytics", "show_librarypage", "2027-01-02T08:00:00.000Z", "", ""}},
        {"/collect/otlp/v1/logs", "Bearer otlp-1", kOtlp,
         {"b2", "app-analytics", "share_img", "2027-01-02T08:00:00.000Z", "", ""}},
        {"/collect/attribution/postbacks", "Bearer dev-1", kPostbacks,
         {"c3", "attribution", "retry_img", "2027-01-02T08:00:01.000Z", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CollectedBatch batch = ReadCollectedBatch(c.path, c.authorization, c.body, kKeys);
        ASSERT_TRUE(batch.Ok()) << batch.ErrorText();
        ASSERT_EQ(1u, batch->size());
        const auto& event = (*batch)[0];
        EXPECT_EQ(c.expected.Id, event.Id);
        EXPECT_EQ(c.expected.Service, event.Service);
        EXPECT_EQ(c.expected.Name, event.Name);
        EXPECT_EQ(c.expected.Time, event.Time);
        // Record must still be JSON in the sender's own format, so the name is looked up under the
        // field that format uses. A missing field gives "" and fails the comparison instead of
        // throwing.
        EXPECT_EQ(c.expected.Name, nlohmann::json::parse(event.Record).value(
                                       event.Service == "app-analytics"   ? "eventName"
                                       : event.Service == "attribution" ? "event_name"
                                                                        : "event",
                                       ""));
    }
}

TEST(EventCollector, ABatchIsRefusedWholeWithTheStatusThatSaysWhy) {
    struct Case {
        const char* what;
        std::string path;
        std::string authorization;
        std::string body;
        int status;
    };
    // The key is judged before the content: {"batch":[]} without a key is 401, while the right key
    // without a batch is 400. "Bearer dev-10" starts with the accepted header, so a prefix
    // comparison would let it in. One event without an id refuses the good event before it too.
    // The nested body closes its 100000 brackets and is well-formed JSON, so its 400 comes from
    // the depth and not from the syntax.
    const std::vector<Case> cases = {
        {"unknown collector", "/collect/other", "", kPostHog, 404},
        {"wrong project key", "/collect/posthog/batch/", "",
         R"({"api_key":"project-2","batch":[{"uuid":"a","event":"e"}]})", 401},
        {"missing project key", "/collect/posthog/batch/", "", R"({"batch":[]})", 401},
        {"wrong bearer", "/collect/otlp/v1/logs", "Bearer otlp-2", kOtlp, 401},
        {"no bearer", "/collect/attribution/postbacks", "", kPostbacks, 401},
        {"the key as a prefix", "/collect/attribution/postbacks", "Bearer dev-10", kPostbacks, 401},
        {"not JSON", "/collect/attribution/postbacks", "Bearer dev-1", "{\"postbacks\":[", 400},
        {"not an object", "/collect/attribution/postbacks", "Bearer dev-1", "[]", 400},
        {"no batch", "/collect/posthog/batch/", "", R"({"api_key":"project-1"})", 400},
        {"an event without id", "/collect/posthog/batch/", "",
         R"({"api_key":"project-1","batch":[{"uuid":"a","event":"e"},{"event":"e"}]})", 400},
        {"a record without name", "/collect/attribution/postbacks", "Bearer dev-1",
         R"({"postbacks":[{"event_id":"x","event_name":5}]})", 400},
        {"deep nesting", "/collect/attribution/postbacks", "Bearer dev-1",
         std::string(R"({"postbacks":[{"event_id":"x","event_name":"n","v":)") + std::string(100000, '[') +
             std::string(100000, ']') + "}]}",
         400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CollectedBatch batch = ReadCollectedBatch(c.path, c.authorization, c.body, kKeys);
        ASSERT_FALSE(batch.Ok());
        EXPECT_EQ(c.status, static_cast<int>(batch.Error().code)) << batch.ErrorText();
    }
}

TEST(EventCollector, BracketsInsideTextsDoNotCountAsNesting) {
    // In the JSON source the text holds a backslash and a quote between the brackets. A scan that
    // took the escaped quote for the end of the string would count the 100 braces after it as
    // nesting. Parsed, the name is 100 + 1 + 100 = 201 characters.
    const std::string text = std::string(100, '[') + "\\\"" + std::string(100, '{');
    const std::string body = R"({"postbacks":[{"event_id":"x","event_name":")" + text + R"("}]})";
    CollectedBatch batch = ReadCollectedBatch("/collect/attribution/postbacks", "Bearer dev-1", body, kKeys);

    ASSERT_TRUE(batch.Ok()) << batch.ErrorText();
    EXPECT_EQ(std::string(100, '[') + "\"" + std::string(100, '{'), batch->at(0).Name);
}

}  // namespace
}  // namespace hp::contentserver
