#include "main/support/JourneyServer.h"

#include <signal.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace hp::main::test {

namespace {

std::string RepositoryConfig() { return std::string(HP_SOURCE_DIR) + "/config/hueprint.json"; }

std::string FirstLine(const ChildProcess& process) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = process.Output();
        if (auto end = text.find('\n'); end != std::string::npos) return text.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

}  // namespace

JourneyServer::JourneyServer(std::filesystem::path contentDir, ServerBehaviour behaviour)
    : _dir(std::move(contentDir)) {
    Start(behaviour);
}

void JourneyServer::Start(ServerBehaviour behaviour) {
    const auto output = _dir / ("server-" + std::to_string(_logs.size()) + ".out");
    const auto log = _dir / ("server-" + std::to_string(_logs.size()) + ".log");
    std::vector<std::string> arguments{BuildProgram("hueprint-content-server"),
                                       "--content",
                                       _dir.string(),
                                       "--port",
                                       std::to_string(_port),
                                       "--config",
                                       RepositoryConfig(),
                                       "--access-log",
                                       log.string()};
    if (behaviour.latencyMs > 0)
        arguments.insert(arguments.end(), {"--latency-ms", std::to_string(behaviour.latencyMs)});
    if (behaviour.failRate > 0) {
        std::ostringstream rate;
        rate << behaviour.failRate;
        arguments.insert(arguments.end(), {"--fail-rate", rate.str()});
    }
    _process = std::make_unique<ChildProcess>(arguments, output);
    _logs.push_back(log);
    const std::string line = FirstLine(*_process);
    std::smatch match;
    if (!std::regex_match(line, match, std::regex(R"(listening on https://127\.0\.0\.1:(\d+))")))
        throw std::runtime_error("the content server did not start: " + _process->Output());
    _port = std::stoi(match[1]);
}

void JourneyServer::Kill() const { _process->Signal(SIGKILL); }

void JourneyServer::Restart(ServerBehaviour behaviour) {
    _process->Signal(SIGKILL);
    _process->WaitForExit(std::chrono::seconds(5));
    Start(behaviour);
}

std::vector<AccessLogLine> JourneyServer::AccessLog() const {
    static const std::regex kLine(R"re(\S+ "GET (\S+)" (\d+) (\d+))re");
    std::vector<AccessLogLine> lines;
    for (const auto& log : _logs) {
        std::ifstream file(log);
        for (std::string text; std::getline(file, text);) {
            std::smatch match;
            if (std::regex_match(text, match, kLine))
                lines.push_back({match[1], std::stoi(match[2]), std::stoll(match[3])});
        }
    }
    return lines;
}

std::vector<AccessLogLine> JourneyServer::Requests(const std::string& prefix) const {
    std::vector<AccessLogLine> found;
    for (auto& line : AccessLog())
        if (line.target.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

}  // namespace hp::main::test
