#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace hp::bench {

namespace {
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // No colours: the figure lines that follow must start clean, for anyone who greps them.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    static double Multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1.0;
            case benchmark::kMicrosecond: return 1e3;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }
    std::map<std::string, double> nanoseconds;
};
}  // namespace

int RunWithYardsticks(int argc, char** argv, const std::vector<Figure>& figures) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int status = 0;
    for (const auto& figure : figures) {
        auto value = reporter.nanoseconds.find(figure.name);
        auto yardstick = reporter.nanoseconds.find(figure.yardstick);
        if (value == reporter.nanoseconds.end() || yardstick == reporter.nanoseconds.end()) {
            std::fprintf(stderr, "bench %s: not measured\n", figure.name.c_str());
            status = 1;
            continue;
        }
        std::printf("bench %s: %.1f ns | yardstick %s: %.1f ns | ratio %.2f\n", figure.name.c_str(), value->second,
                    figure.yardstick.c_str(), yardstick->second, value->second / yardstick->second);
    }
    return status;
}

}  // namespace hp::bench
