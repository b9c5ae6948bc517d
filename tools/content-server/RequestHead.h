// RequestHead: the request line and header fields of one HTTP/1.x request, read from the bytes a connection
// has received so far. The caller keeps the bytes and asks again when more arrive; a head that grows past the
// limits is refused with the status to answer, so a client sending an endless header costs bounded memory.
// Pure; any thread.
//
//   auto parsed = ParseRequestHead(received);
//   if (parsed.status == RequestHeadStatus::Complete) Serve(parsed.head), received.erase(0, parsed.consumed);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hp::contentserver {

// The longest request line, and the most bytes a whole head may take (request line and fields).
inline constexpr std::size_t kMaxRequestLine = 8192;
inline constexpr std::size_t kMaxRequestHead = 16384;
inline constexpr std::size_t kMaxHeaderFields = 100;

struct RequestHead {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // the target's path with its %XX escapes decoded
    std::string query;   // the raw text after "?"
    bool http10 = false;
    std::vector<std::pair<std::string, std::string>> fields;  // names in lower case, values trimmed

    // The first field of that (lower-case) name.
    std::optional<std::string_view> Field(std::string_view name) const;
    // Whether the client asked to keep the connection open after this request.
    bool KeepAlive() const;
};

enum class RequestHeadStatus { Incomplete, Complete, Malformed, RequestLineTooLong, HeadTooLarge };

struct ParsedRequestHead {
    RequestHeadStatus status = RequestHeadStatus::Incomplete;
    RequestHead head;          // when Complete
    std::size_t consumed = 0;  // bytes of the head, blank line included, when Complete
};

// `searched` is how many of the bytes an earlier call already looked through for the end of the head, so a
// client that sends its head a byte at a time is not searched from the start each time.
ParsedRequestHead ParseRequestHead(std::string_view received, std::size_t searched = 0);

// The HTTP status that answers a head that could not be read.
int StatusFor(RequestHeadStatus status);

}  // namespace hp::contentserver
