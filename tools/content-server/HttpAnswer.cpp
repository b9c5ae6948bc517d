#include "content-server/HttpAnswer.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>

namespace hp::contentserver {

OpenFile::~OpenFile() {
    if (_fd >= 0) ::close(_fd);
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

HttpAnswer HttpAnswer::Text(int status, std::string_view text, std::string_view contentType) {
    HttpAnswer answer;
    answer.status = status;
    answer.fields.emplace_back("Content-Type", contentType);
    answer.body = text;
    return answer;
}

HttpAnswer HttpAnswer::Empty(int status) {
    HttpAnswer answer;
    answer.status = status;
    return answer;
}

std::string HttpAnswer::Head(bool keepAlive) const {
    auto sorted = fields;
    sorted.emplace_back("Content-Length", std::to_string(BodyLength()));
    if (keepAlive)
        sorted.emplace_back("Keep-Alive", "timeout=" + std::to_string(kKeepAliveTimeout.count()) +
                                              ", max=" + std::to_string(kKeepAliveRequests));
    else
        sorted.emplace_back("Connection", "close");
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return ::strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonPhrase(status)) + "\r\n";
    for (const auto& [name, value] : sorted) head += name + ": " + value + "\r\n";
    head += "\r\n";
    return head;
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 408: return "Request Timeout";
        case 414: return "URI Too Long";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Unknown";
    }
}

}  // namespace hp::contentserver
