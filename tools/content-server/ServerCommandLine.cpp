#include "content-server/ServerCommandLine.h"

#include <charconv>

namespace hp::contentserver {

namespace {

template <typename Number>
bool ReadNumber(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

}  // namespace

Result<ServerCommandLine> ParseServerCommandLine(const std::vector<std::string>& arguments) {
    ServerCommandLine line;
    bool haveContent = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        if (name == "--insecure-http") {
            line.options.InsecureHttp = true;
            continue;
        }
        if (name != "--content" && name != "--port" && name != "--bind" && name != "--cert" && name != "--key" &&
            name != "--latency-ms" && name != "--fail-rate" && name != "--config" && name != "--access-log")
            return Error{"unknown argument " + name};
        const std::string* text = value();
        if (!text) return Error{name + " needs a value"};
        if (name == "--content") {
            line.options.ContentDir = *text;
            haveContent = true;
        } else if (name == "--port") {
            int port = 0;
            if (!ReadNumber(*text, port) || port < 0 || port > 65535)
                return Error{"--port must be 0 to 65535, not " + *text};
            line.options.Port = port;
            line.portGiven = true;
        } else if (name == "--bind") {
            line.options.Bind = *text;
        } else if (name == "--cert") {
            line.options.Certificate = *text;
        } else if (name == "--key") {
            line.options.Key = *text;
        } else if (name == "--latency-ms") {
            int milliseconds = 0;
            if (!ReadNumber(*text, milliseconds) || milliseconds < 0)
                return Error{"--latency-ms must be a whole number of milliseconds, not " + *text};
            line.options.Latency = std::chrono::milliseconds(milliseconds);
        } else if (name == "--fail-rate") {
            double rate = 0;
            if (!ReadNumber(*text, rate) || !(rate >= 0 && rate <= 1))
                return Error{"--fail-rate must be a number from 0 to 1, not " + *text};
            line.options.FailRate = rate;
        } else if (name == "--access-log") {
            line.accessLog = *text;
        } else {
            line.config = *text;
        }
    }
    if (!haveContent) return Error{"--content DIR is required"};
    if (line.options.Certificate.empty() != line.options.Key.empty()) return Error{"--cert and --key go together"};
    return line;
}

std::optional<int> PortOf(const std::string& serverHost) {
    auto scheme = serverHost.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    std::string rest = serverHost.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    auto bracket = rest.rfind(']');
    auto colon = rest.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        int port = 0;
        if (!ReadNumber(rest.substr(colon + 1), port) || port <= 0 || port > 65535) return std::nullopt;
        return port;
    }
    std::string name = serverHost.substr(0, scheme);
    if (name == "https") return 443;
    if (name == "http") return 80;
    return std::nullopt;
}

}  // namespace hp::contentserver
