// Where one transfer's body goes and how much of it is allowed: it follows the answers of a transfer header
// by header (a redirect chain has several), refuses an answer whose declared or running size passes the
// request's limit, and puts the body of a successful answer into the request's BodyFile, cuts it into lines
// for the request's OnLine, or else puts it into the response's Body. Owned by its transfer; network thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/AtomicFile.h"
#include "platform/net/detail/LineSplitter.h"
#include "platform/net/HttpRequest.h"

namespace hp::net::detail {

class BodySink {
public:
    // `deliver` takes each line of a request that asks for lines, on the network thread.
    BodySink(const HttpRequest& request, std::function<void(std::string)> deliver = {});
    ~BodySink();
    BodySink(const BodySink&) = delete;
    BodySink& operator=(const BodySink&) = delete;

    // One header line as libcurl hands it over, ending in CRLF. False stops the transfer: the headers just
    // ended and the answer declares more than the limit allows.
    bool OnHeaderLine(std::string_view line);
    // False stops the transfer: the bytes would pass the limit, or the file cannot be written.
    bool Write(std::string_view data, fs::Bytes& body);
    // At the end of a transfer that ran to its end: a successful answer without a body still empties (or
    // cuts) the file, as one with a body would have. False when the file cannot be written.
    bool Complete();
    void Close();

    bool TooLarge() const { return _tooLarge; }
    // Why the transfer was stopped; empty when it was not stopped here.
    const std::string& Error() const { return _error; }

private:
    // A success (a file address has no status and counts as one) goes to the file, error pages to Body.
    bool ToFile() const;
    bool ToLines() const;
    // Where the answer's first body byte lies in the resource.
    std::int64_t Offset() const;
    bool RefuseOverLimit();
    bool OpenFile();

    const HttpRequest& _request;
    long _status = 0;  // of the answer being read; 0 for a file address
    std::optional<std::int64_t> _declared;
    std::int64_t _received = 0;
    int _file = -1;
    bool _tooLarge = false;
    std::string _error;
    std::function<void(std::string)> _deliver;
    LineSplitter _lines;
};

}  // namespace hp::net::detail
