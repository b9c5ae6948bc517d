#include "content-server/RequestHead.h"

#include <algorithm>

namespace hp::contentserver {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodePath(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        int high = 0, low = 0;
        if (path[i] == '%' && i + 2 < path.size() && (high = HexValue(path[i + 1])) >= 0 &&
            (low = HexValue(path[i + 2])) >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(path[i]);
        }
    }
    return decoded;
}

// Where the blank line that ends the head finishes, searching from `from`; npos when it has not arrived.
std::size_t EndOfHead(std::string_view bytes, std::size_t from) {
    for (std::size_t i = bytes.find('\n', from); i != std::string_view::npos; i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
    }
    return std::string_view::npos;
}

bool ParseRequestLine(std::string_view line, RequestHead& head) {
    auto firstSpace = line.find(' ');
    auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return false;
    std::string_view method = line.substr(0, firstSpace);
    std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    std::string_view version = line.substr(lastSpace + 1);
    if (!IsToken(method) || target.empty() || target.find(' ') != std::string_view::npos) return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    if (std::any_of(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }))
        return false;
    head.method = method;
    head.target = target;
    head.http10 = version == "HTTP/1.0";
    auto question = target.find('?');
    head.path = DecodePath(target.substr(0, question));
    if (question != std::string_view::npos) head.query = target.substr(question + 1);
    return true;
}

}  // namespace

std::optional<std::string_view> RequestHead::Field(std::string_view name) const {
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name) return std::string_view(value);
    return std::nullopt;
}

bool RequestHead::KeepAlive() const {
    std::string connection = Lower(Field("connection").value_or(""));
    if (connection.find("close") != std::string::npos) return false;
    return !http10 || connection.find("keep-alive") != std::string::npos;
}

ParsedRequestHead ParseRequestHead(std::string_view received, std::size_t searched) {
    ParsedRequestHead parsed;
    // Blank lines before a request line are allowed (some clients send one after a body).
    std::size_t start = 0;
    while (start < received.size() && (received[start] == '\r' || received[start] == '\n')) ++start;
    std::string_view bytes = received.substr(start);
    searched = searched > start + 2 ? searched - start - 2 : 0;

    const std::size_t lineEnd = bytes.find('\n');
    if ((lineEnd == std::string_view::npos ? bytes.size() : lineEnd) > kMaxRequestLine + 1) {
        parsed.status = RequestHeadStatus::RequestLineTooLong;
        return parsed;
    }
    const std::size_t end = EndOfHead(bytes, std::min(searched, bytes.size()));
    if (end == std::string_view::npos || end > kMaxRequestHead) {
        if (end != std::string_view::npos || bytes.size() > kMaxRequestHead)
            parsed.status = RequestHeadStatus::HeadTooLarge;
        return parsed;
    }

    parsed.status = RequestHeadStatus::Malformed;
    std::string_view head = bytes.substr(0, end);
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < head.size()) {
        std::size_t newline = head.find('\n', lineStart);
        std::string_view line = head.substr(lineStart, newline - lineStart);
        lineStart = newline + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        if (first) {
            if (!ParseRequestLine(line, parsed.head)) return parsed;
            first = false;
            continue;
        }
        auto colon = line.find(':');
        // A field line that starts with white space continues the last one, which HTTP/1.1 forbids.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return parsed;
        if (parsed.head.fields.size() == kMaxHeaderFields) {
            parsed.status = RequestHeadStatus::HeadTooLarge;
            return parsed;
        }
        parsed.head.fields.emplace_back(Lower(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    parsed.status = RequestHeadStatus::Complete;
    parsed.consumed = start + end;
    return parsed;
}

int StatusFor(RequestHeadStatus status) {
    switch (status) {
        case RequestHeadStatus::RequestLineTooLong: return 414;
        case RequestHeadStatus::HeadTooLarge: return 431;
        default: return 400;
    }
}

}  // namespace hp::contentserver
