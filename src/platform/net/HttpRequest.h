// HttpRequest: one GET as the HTTP client sends it — the address, extra headers in the order given, a time
// limit for the whole transfer and one for silence, where the body should start, the most the answer may
// hold, a file to stream the body into or a receiver for its lines, and a token that stops the transfer. A
// plain value: the caller builds it on the main thread and the client copies it to its network thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Cancellation.h"

namespace hp::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::int64_t kDefaultMaxBodyBytes = std::int64_t{16} << 20;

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
    // The most the resource may hold, in bytes; for an answer that starts at RangeStart (206, or a file
    // address) the bytes before it count too. A declared Content-Length over it ends the transfer before
    // any body byte is read; a body without one (chunked, or a server that lies) ends where it would pass
    // the limit. Either way the response says TooLarge and holds no body.
    std::int64_t MaxBodyBytes = kDefaultMaxBodyBytes;
    // When set, the body of a successful answer is written into this file as it arrives, instead of into
    // the response's Body: a 206 (or a file address) from RangeStart on, the file cut there first; any
    // other success from the start, replacing the file's bytes. The body of an error status still comes in
    // Body, and a transfer that is cut or cancelled leaves in the file what had arrived.
    std::filesystem::path BodyFile{};
    // When set, the body of a successful answer is cut into lines (ending in "\n", a "\r" before it dropped)
    // that are handed to this on the main loop as they arrive, before the transfer's response, instead of
    // going into Body; for streams that never end. MaxBodyBytes then bounds each line instead of the
    // answer: a longer line is dropped up to its end and logged, and so is a line still open at the end.
    // The network thread may let go of the request last, so this must not own the client.
    std::function<void(std::string line)> OnLine{};
    // Ends the transfer (a ConnectionError) when not one byte arrives for this long, counted in whole
    // seconds; zero means never. libcurl judges the speed over its last five seconds, so a transfer that
    // just received a burst is given up to five seconds more. A stream's keep-alive messages keep it going.
    std::chrono::seconds StallTimeout{0};
};

}  // namespace hp::net
