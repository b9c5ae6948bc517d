// ContentRoutes: what the content server answers to a request head — the API endpoints, the catalogue's
// files under /files/ with Range support, 404 for every other address, and 503 for the share of requests
// that --fail-rate asks to fail. Holds the catalogue; thread-safe, every event-loop thread asks it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/BuildSettings.h"
#include "content-server/ContentApi.h"
#include "content-server/ContentCatalog.h"
#include "content-server/HttpAnswer.h"
#include "content-server/RequestHead.h"

namespace hp::contentserver {

class ContentRoutes {
public:
    // `scheme` is how the server is reached ("https"); `ownHost` ("ADDR:PORT") stands in for a missing Host.
    ContentRoutes(ContentCatalog catalog, const app::BuildSettings& settings, const std::string& scheme,
                  const std::string& ownHost, double failRate);

    HttpAnswer Answer(const RequestHead& request);

private:
    HttpAnswer ServeFile(const RequestHead& request, const std::filesystem::path& file);

    ContentCatalog _catalog;
    std::unordered_map<std::string, std::filesystem::path> _files;  // URL path → file
    std::unique_ptr<ContentApi> _api;
    double _failRate;
};

}  // namespace hp::contentserver
