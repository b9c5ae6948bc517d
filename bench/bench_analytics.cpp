// Analytics on the main thread must cost a frame next to nothing, and the durable queue must take events far
// faster than a player can make them. Both are set against one settings write (one SQLite transaction),
// which the game already pays on most taps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analytics/EventQueue.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "support/BusRig.h"
#include "support/Ratio.h"

namespace {

using namespace std::string_literals;
using hp::analytics::TrackValues;

constexpr int kBatch = 100;

// The parameters of "click_img_gallery", the most frequent event with values.
TrackValues ClickValues() {
    return {{"id", "lvl-0042"s},          {"cause", "Library"s}, {"place", "12"s}, {"complete_category_kind", "Animals"s},
            {"arrangement_method", "For You"s}, {"particular_kind", "Free"s}, {"img_num", std::int32_t{3}}};
}

hp::app::BuildSettings Settings() {
    std::string error;
    auto settings = hp::bench::InstalledBuildSettings(error);
    if (!settings) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    return *settings;
}

void BM_SendTrackEvent(benchmark::State& state) {
    hp::bench::BusRig rig("analytics", Settings());
    rig.Bus().InitModel(std::make_unique<hp::app::AppModel>(rig.Build()));
    auto& system = rig.Bus().InitSystem(std::make_unique<hp::analytics::EventTrackSystem>());
    rig.Bus().AsyncInitTasks().clear();
    rig.Bus().RunFrameworkInitHooks();
    rig.Finish(system.AsyncInit());
    int sent = 0;
    for (auto _ : state) {
        system.SendTrackEvent("click_img_gallery", ClickValues());
        // The queue's writes happen on workers between frames; they are not the main thread's cost.
        if (++sent % 1000 == 0) {
            state.PauseTiming();
            system.FinishWrites();
            rig.Loop().RunFrame();
            state.ResumeTiming();
        }
    }
    system.FinishWrites();
}
BENCHMARK(BM_SendTrackEvent);

void BM_QueueAppend100Events(benchmark::State& state) {
    hp::bench::BusRig rig("analytics-queue", Settings());
    auto queue = hp::analytics::EventQueue::Open(rig.Root() / "Analytics.db", 1000000).Value();
    std::vector<hp::analytics::OutgoingRecord> batch(kBatch);
    const std::string record(400, 'x');
    std::int64_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& entry : batch) entry = {hp::analytics::AnalyticsService::ProductAnalytics, std::to_string(next++), record};
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue->Append(batch));
        if (next % 100000 == 0) {
            state.PauseTiming();
            auto oldest = queue->Oldest(hp::analytics::AnalyticsService::ProductAnalytics, 100000);
            std::vector<std::int64_t> sequences;
            for (const auto& queued : oldest) sequences.push_back(queued.Sequence);
            queue->Remove(sequences);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_QueueAppend100Events);

void BM_SettingsWrite(benchmark::State& state) {
    hp::bench::BusRig rig("analytics-settings", Settings());
    std::int32_t value = 0;
    for (auto _ : state) rig.Settings().SetInt("CurrentPlayMinutes", ++value);
}
BENCHMARK(BM_SettingsWrite);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(
        argc, argv, {{"BM_SendTrackEvent", "BM_SettingsWrite"}, {"BM_QueueAppend100Events", "BM_SettingsWrite"}});
}
