// HttpRequest: one GET as the HTTP client sends it — the address, extra headers in the order given, a time
// limit for the whole transfer, where the body should start, and a token that stops the transfer. A plain
// value: the caller builds it on the main thread and the client copies it to its network thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"

namespace hp::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    // http, https or file; redirects are followed to http and https only.
    std::string Url{};
    HeaderList Headers{};
    // Limit for the whole transfer, connecting included; zero means none.
    std::chrono::milliseconds Timeout{0};
    // Sends "Range: bytes=<start>-"; for a file address the body starts there.
    std::optional<std::int64_t> RangeStart{};
    // Cancelling stops the transfer at once; the response then holds the bytes received until then.
    async::CancellationToken Cancellation{};
};

}  // namespace hp::net
