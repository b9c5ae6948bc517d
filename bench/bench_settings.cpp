// The settings store is read on every tap and written on most: a read should cost about what a plain hash
// map lookup costs, and a write (one SQLite transaction) should stay far below a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/store/SettingsStore.h"
#include "support/Ratio.h"

namespace {

// A database directory for the whole run, removed at exit.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hueprint-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

std::filesystem::path DatabasePath() {
    static BenchDir dir;
    return dir.path / "settings.db";
}

// Roughly the keys a player's store holds after a while.
const char* const kKeys[] = {"SettingAutoSwitchColor",  "SettingVibrate",         "SettingPaintAnimation",
                             "SettingHighlightStyle",   "HighlightScale",         "IsFirstRun",
                             "CurrentPlayMinutes",      "CurrentClickLevelCount", "CurrentPlayLevelCount",
                             "CurrentFinishLevelCount", "CurrentUseTipsCount",    "DailyPlayLevelCount",
                             "DailyClickLevelCount",    "IsShowedScoreGuidance",  "CurrentShareCount",
                             "CurrentDailyClickCount",  "CurrentReplayCount"};

void BM_SettingsRead(benchmark::State& state) {
    hp::store::SettingsStore store(DatabasePath());
    for (const char* key : kKeys) store.SetInt(key, 1);
    const std::string key = "CurrentPlayLevelCount";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_SettingsRead);

void BM_SettingsWrite(benchmark::State& state) {
    hp::store::SettingsStore store(DatabasePath());
    for (const char* key : kKeys) store.SetInt(key, 1);
    std::int32_t value = 0;
    for (auto _ : state) store.SetInt("CurrentPlayMinutes", ++value);
}
BENCHMARK(BM_SettingsWrite);

void BM_MapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (const char* key : kKeys) map[key] = 1;
    const std::string key = "CurrentPlayLevelCount";
    for (auto _ : state) benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(BM_MapLookup);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_SettingsRead", "BM_MapLookup"}, {"BM_SettingsWrite", "BM_MapLookup"}});
}
