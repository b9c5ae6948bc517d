// EventCollector: reads the analytics batches the game sends to "/collect/..." — PostHog batch capture
// ("/collect/posthog/batch/", the project key in the body), OTLP/HTTP JSON logs ("/collect/otlp/v1/logs")
// and JSON postbacks ("/collect/attribution/postbacks"), the latter two with the key as a bearer token —
// checks the key and turns each event into a CollectedEvent. A batch is taken whole or refused whole, so a
// refused batch is sent again as it was. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content-server/CollectedEventStore.h"
#include "platform/Result.h"

namespace hp::contentserver {

inline constexpr std::string_view kCollectPrefix = "/collect/";
// A batch of the game is at most 100 events of a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxCollectBody = 1024 * 1024;

struct CollectorKeys {
    std::string ProductAnalytics;  // the project key of PostHog's body
    std::string AppAnalytics;      // bearer token of the OTLP logs
    std::string Attribution;       // bearer token of the postbacks
};

// Why a batch is refused; each is the HTTP status the collector answers with.
enum class BatchRefusal { NotABatch = 400, WrongKey = 401, NoCollector = 404 };

// A batch's events, or why it is refused whole.
using CollectedBatch = Result<std::vector<CollectedEvent>, CodedError<BatchRefusal>>;

// Whether an Authorization field carries `key` as its bearer token (compared in constant time); an empty key
// asks for no field.
bool BearerMatches(std::string_view authorization, std::string_view key);

// `authorization` is the request's Authorization field ("" when absent).
CollectedBatch ReadCollectedBatch(std::string_view path, std::string_view authorization, std::string_view body,
                                  const CollectorKeys& keys);

}  // namespace hp::contentserver
