// ContentRoutes: what the content server answers to a request head — the API endpoints, the catalogue's
// files under /files/ with Range support, 404 for every other address, and 503 for the share of requests
// that --fail-rate asks to fail — and to a POST to /collect/..., the analytics collector, whose events go
// to the CollectedEventStore beside the content — and the attribution service's conversion data on
// /attribution?id=DISTINCT_ID — and the push messages in ntfy's protocol: a POST to /TOPIC (or to
// /v1/push/all, for every token that ever subscribed) with the push key as bearer token keeps a message, and
// GET /TOPIC/json opens the stream that delivers them. Holds the catalogue and the push messages;
// thread-safe, every event-loop thread asks it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "content-server/CollectedEventStore.h"
#include "content-server/ContentApi.h"
#include "content-server/ContentCatalog.h"
#include "content-server/HttpAnswer.h"
#include "content-server/OpenFileCache.h"
#include "content-server/EventCollector.h"
#include "content-server/PushStore.h"
#include "content-server/RequestHead.h"

namespace hp::contentserver {

class ContentRoutes {
public:
    // `scheme` is how the server is reached ("https"); `ownHost` ("ADDR:PORT") stands in for a missing Host.
    ContentRoutes(ContentCatalog catalog, const app::BuildSettings& settings, const std::string& scheme,
                  const std::string& ownHost, double failRate);

    HttpAnswer Answer(const RequestHead& request);

    // A GET of /TOPIC/json: the stream of the topic's push messages, from after `since` (the query's value).
    struct PushStreamRequest {
        std::string topic;
        std::string since;
    };
    static std::optional<PushStreamRequest> PushStream(const RequestHead& request);
    PushStore& Push() { return _push; }

    // Whether the request's body is read and handed to Collect: a POST to /collect/... or a push.
    static bool TakesBody(const RequestHead& request);
    // The answer to send at once, or, when `ticket` is set, the events are being stored: the answer is 200
    // once the ticket says Stored, 503 if it says Failed.
    struct Collecting {
        HttpAnswer answer;
        std::shared_ptr<WriteTicket> ticket;
    };
    Collecting Collect(const RequestHead& request, std::string_view body);

private:
    HttpAnswer ServeFile(const RequestHead& request, const std::filesystem::path& file);

    ContentCatalog _catalog;
    std::unordered_map<std::string, std::filesystem::path> _files;  // URL path → file
    OpenFileCache _openFiles;
    std::unique_ptr<ContentApi> _api;
    double _failRate;
    HttpAnswer ConversionData(const RequestHead& request) const;
    HttpAnswer PublishPush(const RequestHead& request, std::string_view body);

    CollectorKeys _collectorKeys;
    // attribution.json: distinct id → conversion data, read at start; an id it lacks is organic.
    nlohmann::json _conversions = nlohmann::json::object();
    std::unique_ptr<CollectedEventStore> _events;  // null when the file cannot be opened
    std::string _pushKey;
    PushStore _push;
};

}  // namespace hp::contentserver
