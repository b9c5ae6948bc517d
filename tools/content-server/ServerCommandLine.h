// ServerCommandLine: the arguments of hueprint-content-server and their defaults. The port defaults to the
// one in the build settings' ServerHost, so that the server is where the game looks for it. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content-server/ContentServer.h"
#include "platform/Result.h"

namespace hp::contentserver {

inline constexpr const char* kServerUsage =
    "usage: hueprint-content-server --content DIR [--port P] [--bind ADDR] [--cert FILE --key FILE]\n"
    "                               [--insecure-http] [--latency-ms N] [--fail-rate R] [--config FILE]\n"
    "                               [--access-log FILE]\n"
    "  --content DIR     the content directory (DIR/catalog.json and the files it names)\n"
    "  --port P          the port; 0 picks a free one (default: the port of ServerHost in the build settings)\n"
    "  --bind ADDR       the address to listen on (default 127.0.0.1)\n"
    "  --cert, --key     the TLS certificate and key (default DIR/tls/server.pem and DIR/tls/server.key)\n"
    "  --insecure-http   plain HTTP instead of HTTPS, for debugging\n"
    "  --latency-ms N    wait N milliseconds before every answer\n"
    "  --fail-rate R     answer a share R (0 to 1) of the requests with 503\n"
    "  --config FILE     the build settings (default: the build's config/hueprint.json)\n"
    "  --access-log FILE append a line per request to FILE (default: no access log)\n";

struct ServerCommandLine {
    ServerOptions options;
    bool portGiven = false;
    std::optional<std::string> config;
    std::optional<std::string> accessLog;  // the file that takes a line per request
};

// The command line, or what is wrong with it.
Result<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& arguments);

// The port of an address like "https://127.0.0.1:47800"; 443 or 80 by its scheme when it names none.
std::optional<int> PortOf(const std::string& serverHost);

}  // namespace hp::contentserver
