#include "content-server/EventCollector.h"

#include <openssl/crypto.h>

#include <chrono>
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace hp::contentserver {

namespace {

using Json = nlohmann::json;

constexpr std::string_view kPostHogPath = "/collect/posthog/batch/";
constexpr std::string_view kOtlpPath = "/collect/otlp/v1/logs";
constexpr std::string_view kPostbackPath = "/collect/attribution/postbacks";

// Compares in time independent of where the texts differ, so the answer's timing tells nothing of the key.
bool SameKey(std::string_view given, std::string_view expected) {
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Writing an event back out recurses once per level of nesting; the game's batches nest six deep.
constexpr int kMaxNesting = 32;

bool NestingWithin(std::string_view body, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

CodedError<BatchRefusal> Refused(BatchRefusal refusal, std::string error) { return {refusal, std::move(error)}; }

const Json* Member(const Json& object, const char* name, Json::value_t type) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    if (it == object.end() || it->type() != type) return nullptr;
    return &*it;
}

std::string Text(const Json& object, const char* name) {
    const Json* member = Member(object, name, Json::value_t::string);
    return member ? member->get<std::string>() : std::string();
}

std::string IsoFromUnixNano(const std::string& nanos) {
    long long value = 0;
    try {
        value = std::stoll(nanos);
    } catch (const std::exception&) {
        return {};
    }
    const long long millis = value / 1000000;
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis % 1000);
}

// Every event needs an id to be de-duplicated on and a name to be listed by.
bool Complete(const CollectedEvent& event) { return !event.Id.empty() && !event.Name.empty(); }

CollectedBatch PostHog(const Json& body, const CollectorKeys& keys) {
    if (!SameKey(Text(body, "api_key"), keys.ProductAnalytics))
        return Refused(BatchRefusal::WrongKey, "wrong project key");
    const Json* batch = Member(body, "batch", Json::value_t::array);
    if (!batch) return Refused(BatchRefusal::NotABatch, "no \"batch\" array");
    std::vector<CollectedEvent> out;
    for (const auto& event : *batch) {
        CollectedEvent collected{Text(event, "uuid"), "product-analytics", Text(event, "event"),
                                 Text(event, "timestamp"), event.dump(), {}};
        if (!Complete(collected)) return Refused(BatchRefusal::NotABatch, "an event without \"uuid\" or \"event\"");
        out.push_back(std::move(collected));
    }
    return out;
}

CollectedBatch Otlp(const Json& body) {
    const Json* resourceLogs = Member(body, "resourceLogs", Json::value_t::array);
    if (!resourceLogs) return Refused(BatchRefusal::NotABatch, "no \"resourceLogs\" array");
    std::vector<CollectedEvent> out;
    for (const auto& resource : *resourceLogs) {
        const Json* scopes = Member(resource, "scopeLogs", Json::value_t::array);
        if (!scopes) return Refused(BatchRefusal::NotABatch, "a resource without \"scopeLogs\"");
        for (const auto& scope : *scopes) {
            const Json* records = Member(scope, "logRecords", Json::value_t::array);
            if (!records) return Refused(BatchRefusal::NotABatch, "a scope without \"logRecords\"");
            for (const auto& record : *records) {
                std::string id;
                if (const Json* attributes = Member(record, "attributes", Json::value_t::array)) {
                    for (const auto& attribute : *attributes) {
                        if (Text(attribute, "key") != "log.record.uid") continue;
                        if (const Json* value = Member(attribute, "value", Json::value_t::object)) id = Text(*value, "stringValue");
                    }
                }
                CollectedEvent collected{id, "app-analytics", Text(record, "eventName"),
                                         IsoFromUnixNano(Text(record, "timeUnixNano")), record.dump(), {}};
                if (!Complete(collected))
                    return Refused(BatchRefusal::NotABatch, "a log record without \"log.record.uid\" or \"eventName\"");
                out.push_back(std::move(collected));
            }
        }
    }
    return out;
}

CollectedBatch Postbacks(const Json& body) {
    const Json* postbacks = Member(body, "postbacks", Json::value_t::array);
    if (!postbacks) return Refused(BatchRefusal::NotABatch, "no \"postbacks\" array");
    std::vector<CollectedEvent> out;
    for (const auto& postback : *postbacks) {
        CollectedEvent collected{Text(postback, "event_id"), "attribution", Text(postback, "event_name"),
                                 Text(postback, "event_time"), postback.dump(), {}};
        if (!Complete(collected))
            return Refused(BatchRefusal::NotABatch, "a postback without \"event_id\" or \"event_name\"");
        out.push_back(std::move(collected));
    }
    return out;
}

}  // namespace

bool BearerMatches(std::string_view authorization, std::string_view key) {
    constexpr std::string_view kBearer = "Bearer ";
    if (!authorization.starts_with(kBearer)) return key.empty() && authorization.empty();
    return SameKey(authorization.substr(kBearer.size()), key);
}

CollectedBatch ReadCollectedBatch(std::string_view path, std::string_view authorization, std::string_view body,
                                  const CollectorKeys& keys) {
    const bool postHog = path == kPostHogPath || path == kPostHogPath.substr(0, kPostHogPath.size() - 1);
    if (!postHog && path != kOtlpPath && path != kPostbackPath)
        return Refused(BatchRefusal::NoCollector, "no collector at this address");
    if (path == kOtlpPath && !BearerMatches(authorization, keys.AppAnalytics))
        return Refused(BatchRefusal::WrongKey, "wrong key");
    if (path == kPostbackPath && !BearerMatches(authorization, keys.Attribution))
        return Refused(BatchRefusal::WrongKey, "wrong key");
    if (!NestingWithin(body, kMaxNesting)) return Refused(BatchRefusal::NotABatch, "the body nests too deep");
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return Refused(BatchRefusal::NotABatch, "the body is not a JSON object");
    if (postHog) return PostHog(json, keys);
    return path == kOtlpPath ? Otlp(json) : Postbacks(json);
}

}  // namespace hp::contentserver
