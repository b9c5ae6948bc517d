// HttpAnswer: one answer of the content server — its status, header fields and body, the body being either
// bytes held in memory or a part of an open file that is sent from the file as the connection drains. Knows
// how its head is written on the wire. One thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hp::contentserver {

// How long a kept-alive connection may wait for its next request, and how many requests it may carry
// (nginx's default; clients fetching a page of thumbnails then need no new TLS handshake).
inline constexpr std::chrono::seconds kKeepAliveTimeout{5};
inline constexpr int kKeepAliveRequests = 1000;

// A file descriptor that closes with its owner.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : _fd(descriptor) {}
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    OpenFile& operator=(OpenFile&& other) noexcept;

    int Descriptor() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }

private:
    int _fd = -1;
};

struct HttpAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields;  // besides Content-Length and the connection's
    std::string body;
    std::shared_ptr<const OpenFile> file;  // when set, the body is `fileLength` bytes of it from `fileOffset`
    std::uint64_t fileOffset = 0;
    std::uint64_t fileLength = 0;

    static HttpAnswer Text(int status, std::string_view text, std::string_view contentType);
    static HttpAnswer Empty(int status);

    std::uint64_t BodyLength() const { return file ? fileLength : body.size(); }
    // Status line and fields in name order, ending with the blank line. `keepAlive` says whether the
    // connection stays open for another request.
    std::string Head(bool keepAlive) const;
};

// "OK", "Not Found", ...
std::string_view ReasonPhrase(int status);

}  // namespace hp::contentserver
