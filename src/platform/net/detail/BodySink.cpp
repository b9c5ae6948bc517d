#include "platform/net/detail/BodySink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/log/Log.h"

namespace hp::net::detail {

namespace {

constexpr long kPartialContent = 206;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

BodySink::BodySink(const HttpRequest& request, std::function<void(std::string)> deliver)
    : _request(request), _deliver(std::move(deliver)), _lines(request.MaxBodyBytes) {}

BodySink::~BodySink() { Close(); }

bool BodySink::OnHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // Each answer of a redirect chain starts afresh.
        std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
        rest = Trimmed(rest);
        _status = Number<long>(rest.substr(0, rest.find(' '))).value_or(0);
        _declared.reset();
        _received = 0;
        return true;
    }
    constexpr std::string_view kLength = "Content-Length:";
    if (StartsWithNoCase(line, kLength)) {
        _declared = Number<std::int64_t>(Trimmed(line.substr(kLength.size())));
        return true;
    }
    if (!Trimmed(line).empty()) return true;
    // The headers have ended. A followed redirect's body is never read, so only a final answer is judged.
    const bool isFinal = _status >= 200 && (_status < 300 || _status >= 400);
    if (isFinal && !ToLines() && _declared && *_declared > _request.MaxBodyBytes - Offset()) {
        _tooLarge = true;
        _error = "the answer holds " + std::to_string(Offset() + *_declared) + " bytes, more than the limit of " +
                 std::to_string(_request.MaxBodyBytes);
        return false;
    }
    return true;
}

bool BodySink::Write(std::string_view data, fs::Bytes& body) {
    if (ToLines()) {
        SplitLines split = _lines.Feed(data);
        if (split.Dropped > 0)
            log::Warn("HTTP client: {} dropped {} line(s) longer than {} bytes", _request.Url, split.Dropped,
                      _request.MaxBodyBytes);
        for (auto& line : split.Lines) _deliver(std::move(line));
        return true;
    }
    const auto size = static_cast<std::int64_t>(data.size());
    if (size > _request.MaxBodyBytes - Offset() - _received) {
        _tooLarge = true;
        _error = "the answer passed the limit of " + std::to_string(_request.MaxBodyBytes) + " bytes";
        return false;
    }
    if (!ToFile()) {
        body.insert(body.end(), data.begin(), data.end());
        _received += size;
        return true;
    }
    if (_file < 0 && !OpenFile()) return false;
    while (!data.empty()) {
        ssize_t written = ::write(_file, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            _error = "cannot write " + _request.BodyFile.string() + ": " + std::strerror(errno);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
        _received += written;
    }
    return true;
}

bool BodySink::Complete() {
    if (ToLines() && _lines.Held() > 0)
        log::Warn("HTTP client: {} ended inside a line; its {} bytes are dropped", _request.Url, _lines.Held());
    if (!ToFile() || _file >= 0) return true;
    return OpenFile();
}

void BodySink::Close() {
    if (_file >= 0) ::close(_file);
    _file = -1;
}

bool BodySink::ToFile() const { return !_request.BodyFile.empty() && _status < 300; }

bool BodySink::ToLines() const { return _request.OnLine && _deliver && _status >= 200 && _status < 300; }

std::int64_t BodySink::Offset() const {
    const bool fromRange = _status == kPartialContent || _status == 0;
    return fromRange ? _request.RangeStart.value_or(0) : 0;
}

bool BodySink::OpenFile() {
    const std::string path = _request.BodyFile.string();
    _file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    struct stat status {};
    if (_file < 0 || ::fstat(_file, &status) != 0) {
        _error = "cannot open " + path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    const std::int64_t offset = Offset();
    // Extending a file that shrank since its length was taken would put zeros where the resource has bytes.
    if (status.st_size < offset) {
        _error = path + " holds " + std::to_string(status.st_size) + " bytes, fewer than the answer's start " +
                 std::to_string(offset);
        Close();
        return false;
    }
    if (::ftruncate(_file, offset) != 0 || ::lseek(_file, offset, SEEK_SET) != offset) {
        _error = "cannot cut " + path + " at " + std::to_string(offset) + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

}  // namespace hp::net::detail
