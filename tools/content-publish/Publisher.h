// Publisher: a catalogue as a static tree — every API answer the game can ask for, precomputed for its
// paging, and the catalogue's files — plus the nginx configuration that maps the API addresses onto it, for
// hosting on any web server or CDN. The addresses inside the answers start with a base address given at
// publish time. nginx does not check request signatures (it has no digest of its own), so the tree answers
// any request that is well formed. Blocking file I/O; any one thread.
//
// The tree: OUT/www/files/<files>, OUT/www/_api/{launch.json, library/, daily/, level/},
// OUT/nginx/hueprint-maps.conf (for http { }) and OUT/nginx/hueprint-locations.conf (for server { }).
#pragma once

#include <filesystem>
#include <string>

#include "app/BuildSettings.h"
#include "content-server/ContentCatalog.h"

namespace hp::contentpublish {

struct PublishOptions {
    std::filesystem::path out;        // must not exist yet, or be empty
    std::string baseAddress;          // e.g. "https://cdn.example.org", no final "/"
    std::filesystem::path nginxRoot;  // where OUT/www will be on the host; empty: OUT/www as it is now
};

// Answers an empty text on success, otherwise what failed.
std::string Publish(const contentserver::ContentCatalog& catalog, const app::BuildSettings& settings,
                    const PublishOptions& options);

// Writes `text` to `path`, creating its folders; answers an empty text or what failed.
std::string WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace hp::contentpublish
