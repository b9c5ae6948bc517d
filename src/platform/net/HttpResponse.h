// HttpResponse: how one transfer of the HTTP client ended — the result code the game reasons with, the
// libcurl code and HTTP status behind it, the bytes received (all of them, also when the transfer was cut,
// timed out or cancelled, unless the request streamed them into its BodyFile or they passed its size limit)
// and an error text. A plain value handed to the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/AtomicFile.h"

namespace hp::net {

// The five outcomes of a request, with the numbers the game stores and compares.
enum class RequestResult : std::int32_t {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,      // no answer, refused, cut, timed out, TLS refused, cancelled
    ProtocolError = 3,        // the server answered with an HTTP error status (400 and above)
    DataProcessingError = 4,  // the answer arrived but could not be taken in (decoding, writing, too large)
};

struct HttpResponse {
    RequestResult Result = RequestResult::InProgress;
    int CurlCode = 0;        // CURLcode; CURLE_OK when the transfer ran to its end
    long Status = 0;         // status of the last answer; 0 when none arrived, and for file addresses
    std::string StatusLine;  // "HTTP/1.1 206 Partial Content" of the last answer; empty when none arrived
    fs::Bytes Body;
    std::string Error;  // empty on success; otherwise what went wrong, for logs and the caller's Error field
    bool Cancelled = false;
    // The answer was larger than the request's MaxBodyBytes: the transfer ended with DataProcessingError
    // and its body was dropped.
    bool TooLarge = false;

    // Whether the transfer ran to its end (whatever the HTTP status), as opposed to failing on the way.
    bool Completed() const { return CurlCode == 0 && !Cancelled; }
    std::string BodyText() const { return std::string(Body.begin(), Body.end()); }
};

}  // namespace hp::net
