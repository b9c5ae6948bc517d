// WrkRun: one run of wrk against a URL with its latency distribution, read from wrk's report: the
// percentiles it prints (50, 75, 90, 99) in milliseconds and every error it counts (connect, read, write and
// time-out errors, and answers that are not 2xx or 3xx). Any thread.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace hp::load {

struct WrkReport {
    std::map<int, double> latencyMs;  // percentile → milliseconds
    long long requests = 0;
    long long errors = 0;
    std::string output;  // wrk's own text, for a failure's log
};

// nullopt when wrk could not be run or its report could not be read.
std::optional<WrkReport> RunWrk(const std::string& wrk, const std::string& url, int threads, int connections,
                                int seconds);
// The report of wrk's text.
std::optional<WrkReport> ReadWrkReport(const std::string& output);

}  // namespace hp::load
