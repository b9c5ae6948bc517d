#include "load/WrkRun.h"

#include <cstdio>
#include <regex>

namespace hp::load {

namespace {

double Milliseconds(double value, const std::string& unit) {
    if (unit == "us") return value / 1000;
    if (unit == "s") return value * 1000;
    if (unit == "m") return value * 60000;
    return value;
}

}  // namespace

std::optional<WrkReport> ReadWrkReport(const std::string& output) {
    WrkReport report;
    report.output = output;
    static const std::regex percentile(R"(^\s+(50|75|90|99)%\s+([0-9.]+)(us|ms|s|m)\s*$)");
    static const std::regex requests(R"(^\s*(\d+) requests in )");
    static const std::regex socketErrors(R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))");
    static const std::regex non2xx(R"(Non-2xx or 3xx responses: (\d+))");
    std::smatch match;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        if (std::regex_match(line, match, percentile))
            report.latencyMs[std::stoi(match[1])] = Milliseconds(std::stod(match[2]), match[3]);
        else if (std::regex_search(line, match, requests))
            report.requests = std::stoll(match[1]);
        else if (std::regex_search(line, match, socketErrors))
            for (int i = 1; i <= 4; ++i) report.errors += std::stoll(match[i]);
        else if (std::regex_search(line, match, non2xx))
            report.errors += std::stoll(match[1]);
    }
    if (report.latencyMs.size() != 4 || report.requests == 0) return std::nullopt;
    return report;
}

std::optional<WrkReport> RunWrk(const std::string& wrk, const std::string& url, int threads, int connections,
                                int seconds) {
    const std::string command = wrk + " --latency -t" + std::to_string(threads) + " -c" + std::to_string(connections) +
                                " -d" + std::to_string(seconds) + "s --timeout 10s " + url + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char chunk[4096];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, read);
    if (::pclose(pipe) != 0) return std::nullopt;
    return ReadWrkReport(output);
}

}  // namespace hp::load
