#include "content-server/ContentRoutes.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>

#include "app/KeyModel.h"
#include "content-server/ByteRange.h"
#include "content-server/ContentTypes.h"

namespace hp::contentserver {

namespace {

constexpr std::string_view kFilesPrefix = "/files/";
constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
constexpr std::string_view kAttributionPath = "/attribution";
// ntfy keeps /v1/ for itself, so no topic is named like this.
constexpr std::string_view kPushAllPath = "/v1/push/all";
constexpr std::string_view kStreamSuffix = "/json";

// The topic of a push to one token: the whole path, "/TOPIC".
std::optional<std::string> PushTopic(std::string_view path) {
    if (!path.starts_with('/')) return std::nullopt;
    path.remove_prefix(1);
    if (!PushStore::ValidTopic(path)) return std::nullopt;
    return std::string(path);
}

// The value of `name` in a query whose values need no decoding (distinct ids are UUIDs).
std::string QueryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

bool FailNow(double rate) {
    if (rate <= 0) return false;
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate;
}

}  // namespace

ContentRoutes::ContentRoutes(ContentCatalog catalog, const app::BuildSettings& settings, const std::string& scheme,
                             const std::string& ownHost, double failRate)
    : _catalog(std::move(catalog)), _failRate(failRate), _pushKey(settings.PushKey) {
    for (const auto& file : _catalog.Files())
        _files.emplace(std::string(kFilesPrefix) + file, _catalog.Directory() / file);
    _api = std::make_unique<ContentApi>(_catalog, settings, scheme, ownHost);
    app::KeyModel keys(settings);
    try {
        _collectorKeys = {keys.ProductAnalyticsAppId(), settings.AppAnalyticsKey, keys.AttributionDevKey()};
    } catch (const std::exception& error) {
        std::cerr << "analytics keys do not decode (" << error.what() << "); the collector refuses every batch\n";
        return;
    }
    if (std::ifstream file(_catalog.Directory() / "attribution.json"); file) {
        auto conversions = nlohmann::json::parse(file, nullptr, false);
        if (conversions.is_object()) {
            _conversions = std::move(conversions);
        } else {
            std::cerr << "attribution.json is not a JSON object; every device is answered as organic\n";
        }
    }
    auto opened = CollectedEventStore::Open(_catalog.Directory() / CollectedEventStore::kFileName);
    if (opened)
        _events = std::move(opened).Value();
    else
        std::cerr << "the collector cannot open its events (" << opened.ErrorText() << "); it answers 503\n";
}

bool ContentRoutes::TakesBody(const RequestHead& request) {
    return request.method == "POST" && (request.path.starts_with(kCollectPrefix) || request.path == kPushAllPath ||
                                        PushTopic(request.path));
}

std::optional<ContentRoutes::PushStreamRequest> ContentRoutes::PushStream(const RequestHead& request) {
    std::string_view path = request.path;
    if (request.method != "GET" || !path.ends_with(kStreamSuffix)) return std::nullopt;
    path.remove_suffix(kStreamSuffix.size());
    auto topic = PushTopic(path);
    if (!topic) return std::nullopt;
    return PushStreamRequest{std::move(*topic), QueryValue(request.query, "since")};
}

HttpAnswer ContentRoutes::PublishPush(const RequestHead& request, std::string_view body) {
    // Without a key of its own the server would let anyone message every player.
    if (_pushKey.empty() || !BearerMatches(request.Field("authorization").value_or(""), _pushKey))
        return HttpAnswer::Text(401, "wrong key\n", kPlainText);
    if (body.size() > PushStore::kMaxMessageBytes)
        return HttpAnswer::Text(413, "a message holds at most 4096 bytes\n", kPlainText);
    const std::string message(body);
    if (request.path == kPushAllPath) {
        const std::size_t topics = _push.PublishToAll(message);
        return HttpAnswer::Text(200, nlohmann::json{{"topics", topics}}.dump(), "application/json");
    }
    auto kept = _push.Publish(*PushTopic(request.path), message);
    if (!kept) return HttpAnswer::Text(503, "too many topics\n", kPlainText);
    const nlohmann::json answer = {{"id", kept->Id},           {"time", kept->Time},   {"expires", kept->Expires},
                                   {"event", "message"},       {"topic", kept->Topic}, {"message", kept->Message}};
    return HttpAnswer::Text(200, answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                            "application/json");
}

ContentRoutes::Collecting ContentRoutes::Collect(const RequestHead& request, std::string_view body) {
    if (!request.path.starts_with(kCollectPrefix)) return {PublishPush(request, body), nullptr};
    if (!_events) return {HttpAnswer::Text(503, "the collector cannot store events\n", kPlainText), nullptr};
    CollectedBatch batch = ReadCollectedBatch(request.path, request.Field("authorization").value_or(""), body, _collectorKeys);
    if (!batch)
        return {HttpAnswer::Text(static_cast<int>(batch.Error().code), batch.ErrorText() + "\n", kPlainText), nullptr};
    return {HttpAnswer::Text(200, "{}", "application/json"), _events->Submit(std::move(batch).Value())};
}

HttpAnswer ContentRoutes::Answer(const RequestHead& request) {
    if (FailNow(_failRate)) return HttpAnswer::Text(503, "service unavailable (--fail-rate)\n", kPlainText);
    if (request.method != "GET" && request.method != "HEAD") return HttpAnswer::Empty(404);
    if (request.path == kAttributionPath) return ConversionData(request);
    if (request.path.starts_with(kFilesPrefix)) {
        auto it = _files.find(request.path);
        if (it == _files.end()) return HttpAnswer::Text(404, "no such file\n", kPlainText);
        return ServeFile(request, it->second);
    }
    auto answer = _api->Answer({request.path, request.query, request.Field("host").value_or("")});
    if (!answer) return HttpAnswer::Text(404, "no such address\n", kPlainText);
    return HttpAnswer::Text(answer->Status, answer->Body, answer->ContentType);
}

HttpAnswer ContentRoutes::ConversionData(const RequestHead& request) const {
    if (!BearerMatches(request.Field("authorization").value_or(""), _collectorKeys.Attribution))
        return HttpAnswer::Text(401, "wrong key\n", kPlainText);
    const std::string id = QueryValue(request.query, "id");
    if (id.empty()) return HttpAnswer::Text(400, "no id\n", kPlainText);
    auto found = _conversions.find(id);
    const nlohmann::json data = found != _conversions.end() ? *found : nlohmann::json{{"af_status", "organic"}};
    return HttpAnswer::Text(200, data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

HttpAnswer ContentRoutes::ServeFile(const RequestHead& request, const std::filesystem::path& path) {
    OpenFileCache::Found found = _openFiles.Open(path, std::chrono::steady_clock::now());
    if (!found.file) return HttpAnswer::Text(404, "file missing on the server\n", kPlainText);
    const std::uint64_t size = found.size;
    HttpAnswer answer;
    answer.fields.emplace_back("Accept-Ranges", "bytes");
    ByteRange range = ResolveRange(request.Field("range").value_or(""), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        answer.status = 416;
        answer.fields.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return answer;
    }
    answer.fields.emplace_back("Content-Type", ContentTypeOf(path.string()));
    if (range.kind == ByteRange::Kind::Part) {
        answer.status = 206;
        answer.fields.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                        std::to_string(range.first + range.length - 1) + "/" +
                                                        std::to_string(size));
    }
    answer.file = std::move(found.file);
    answer.fileOffset = range.first;
    answer.fileLength = range.length;
    return answer;
}

}  // namespace hp::contentserver
