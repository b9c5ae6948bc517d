// ContentApi: the four API endpoints of the content server, from a request's path, raw query text and Host
// to the status and body of its answer. Every request must carry the signature the game makes (403
// otherwise); numbers must be spelled as the game spells them (400 otherwise); an unknown category has an
// empty page and an unknown level is 404. Addresses in the answers are built from the request's Host, so
// they work however the server is reached. Thread-safe: the server calls it from its event-loop threads.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/BuildSettings.h"
#include "content-server/CatalogAnswers.h"
#include "content-server/ContentCatalog.h"

namespace hp::contentserver {

// The paths of the endpoints: PublicPath followed by each path segment.
struct ApiPaths {
    std::string Launch;
    std::string Library;
    std::string Daily;
    std::string Level;

    static ApiPaths From(const app::BuildSettings& settings);
};

struct ApiRequest {
    std::string_view Path;   // decoded path, e.g. "/api/client/l4unch0app/"
    std::string_view Query;  // the raw text after "?", as sent
    std::string_view Host;   // the Host header; empty when the request had none
};

struct ApiAnswer {
    int Status = 200;
    std::string ContentType;
    std::string Body;
};

inline constexpr const char* kJsonType = "application/json";

class ContentApi {
public:
    // `scheme` is how the server is reached ("https"); `fallbackHost` stands in for a missing Host.
    ContentApi(const ContentCatalog& catalog, const app::BuildSettings& settings, std::string scheme,
               std::string fallbackHost);

    // nullopt when the path is none of the endpoints.
    std::optional<ApiAnswer> Answer(const ApiRequest& request);

    const ApiPaths& Paths() const { return _paths; }

private:
    std::shared_ptr<const CatalogAnswers> AnswersFor(const std::string& host);

    const ContentCatalog& _catalog;
    const std::string _publicSign;
    const ApiPaths _paths;
    const std::string _scheme;
    const std::string _fallbackHost;
    std::mutex _mutex;
    std::unordered_map<std::string, std::shared_ptr<const CatalogAnswers>> _answersByHost;
};

// Whether a Host header value is a plain host name or address with an optional port.
bool IsPlainHost(std::string_view host);

}  // namespace hp::contentserver
