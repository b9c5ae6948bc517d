// Reading the catalogue: a category page of 48 levels and the launch document are read into their records
// and then become the catalogue's objects (the page on a worker, as the game does it, with the trip there
// and back). Each figure stands next to parsing the same bytes into a plain JSON tree, which is the least
// any reader of the document must do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/ScheduleModel.h"
#include "catalogue/DailyDataList.h"
#include "catalogue/DailyModel.h"
#include "catalogue/LevelDataList.h"
#include "catalogue/LibraryModel.h"
#include "catalogue/MainSystem.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "support/BusRig.h"
#include "support/Ratio.h"

namespace {

using Json = nlohmann::ordered_json;

// Records shaped like the sample library's: uuids and addresses of the lengths the server sends.
std::string PageText() {
    Json page = Json::array();
    for (int i = 0; i < 48; ++i) {
        const std::string uuid = "oc-level-" + std::to_string(1000 + i) + "-openclipart-artist";
        page.push_back({{"paint_stamp", uuid},
                        {"canvas_size", i % 5 == 0 ? "wallpaper" : "normal"},
                        {"paint_color", i % 2 == 0 ? "colored" : "normal"},
                        {"internet_calendar", 1767225600 + i * 86400},
                        {"edge_stamp", i % 3 == 0 ? 5 : 0},
                        {"key_type", i % 4},
                        {"image512_link", "https://127.0.0.1:47800/files/levels/" + uuid + "_thumb.webp"},
                        {"cell_titles", "Animals,Nature"},
                        {"compressed_art_v2", "https://127.0.0.1:47800/files/levels/" + uuid + ".zip"}});
    }
    return page.dump();
}

// Eight categories, two banners and a configuration object, like the sample library's launch data.
std::string LaunchText() {
    const char* const names[] = {"For You", "Animals", "Food", "Fun", "Nature", "People", "Places", "Vehicles"};
    Json launch;
    launch["kite_flying"] = Json::array();
    for (int i = 0; i < 2; ++i)
        launch["kite_flying"].push_back({{"footprint_marker", i + 1},
                                         {"chain_moniker", "banner"},
                                         {"mold_form", 5},
                                         {"spider_web", ""},
                                         {"desert_mirage", "https://127.0.0.1:47800/files/banners/daily.webp"},
                                         {"tongue_canvas", "Daily"}});
    launch["pigeon_hole"] = Json::array();
    int id = 1;
    for (const char* name : names)
        launch["pigeon_hole"].push_back({{"footprint_marker", id++},
                                         {"pigeonhole_stamp", std::string("cat-") + name},
                                         {"pigeonhole_title", name},
                                         {"tongue_pigeonhole_title", name}});
    launch["param_config"] = {{"ForYouShowDays", 1}, {"ScoreGuidanceTriggerProgress", 4}, {"ApiCacheValidityTime", 6}};
    return launch.dump();
}

const std::string& Page() {
    static const std::string text = PageText();
    return text;
}

const std::string& Launch() {
    static const std::string text = LaunchText();
    return text;
}

hp::fs::Bytes Bytes(const std::string& text) { return hp::fs::Bytes(text.begin(), text.end()); }

// The server the catalogue's records point to; nothing is fetched from it.
hp::app::BuildSettings CatalogueBuild() {
    hp::app::BuildSettings build;
    build.ServerHost = "https://127.0.0.1:47800";
    build.PublicPath = "/api/client/";
    build.PathLaunch = "launch/";
    build.PathLibrary = "library/";
    build.PathDaily = "daily/";
    build.PathLevel = "LVL/";
    return build;
}

// The catalogue's part of the game in a data directory of its own, removed at exit. It is not the first
// run, so nothing reaches for the offline content.
class Catalogue {
public:
    Catalogue() : rig("catalogue", CatalogueBuild()) {
        rig.Settings().SetInt("IsFirstRun", 1);
        hp::app::MainBus& bus = rig.Bus();
        const hp::app::BuildSettings& build = rig.Build();
        bus.InitModel(std::make_unique<hp::app::AppModel>(build));
        bus.InitModel(std::make_unique<hp::transfer::ApiModel>(build));
        bus.InitModel(std::make_unique<hp::app::ConfigModel>(build));
        bus.InitModel(std::make_unique<hp::app::ScheduleModel>());
        library = &bus.InitModel(std::make_unique<hp::catalogue::LibraryModel>());
        bus.InitModel(std::make_unique<hp::catalogue::DailyModel>());
        bus.InitModel(std::make_unique<hp::level::GalleryModel>());
        bus.InitSystem(std::make_unique<hp::transfer::NetworkSystem>());
        auto& cache = bus.InitSystem(std::make_unique<hp::transfer::CacheSystem>());
        bus.InitSystem(std::make_unique<hp::analytics::EventTrackSystem>());
        main = &bus.InitSystem(std::make_unique<hp::catalogue::MainSystem>());
        auto& gallery = bus.InitSystem(std::make_unique<hp::level::GallerySystem>());
        bus.AsyncInitTasks().clear();
        bus.RunFrameworkInitHooks();
        rig.Finish(cache.AsyncInit());
        rig.Finish(gallery.AsyncInit());
    }

    hp::bench::BusRig rig;
    hp::catalogue::LibraryModel* library = nullptr;
    hp::catalogue::MainSystem* main = nullptr;
};

Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

void BM_JsonParseLevelPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Page()));
}
BENCHMARK(BM_JsonParseLevelPage);

void BM_ReadLevelPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hp::transfer::ParseLevelList(Page()));
}
BENCHMARK(BM_ReadLevelPage);

// A new category list each time, so every level is a new object, as on a category's first page.
void BM_BuildLevelPage(benchmark::State& state) {
    auto& catalogue = TheCatalogue();
    for (auto _ : state) {
        auto list = std::make_shared<hp::catalogue::LevelDataList>(catalogue.rig.Bus(), catalogue.library->LevelPool(),
                                                                   1, "cat", 48);
        if (catalogue.rig.Finish(list->LoadLevelDataFromJson(Bytes(Page()), false)) != 48) state.SkipWithError("lost");
    }
}
BENCHMARK(BM_BuildLevelPage)->UseRealTime();

// The same page as a new daily calendar's first page: read record by record and laid out with headers and
// blanks.
void BM_BuildDailyPage(benchmark::State& state) {
    auto& catalogue = TheCatalogue();
    for (auto _ : state) {
        auto list =
            std::make_shared<hp::catalogue::DailyDataList>(catalogue.rig.Bus(), catalogue.library->LevelPool(), 50);
        if (catalogue.rig.Finish(list->LoadLevelDataFromJson(Bytes(Page()), false)) != 48) state.SkipWithError("lost");
    }
}
BENCHMARK(BM_BuildDailyPage)->UseRealTime();

void BM_JsonParseLaunch(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(Launch()));
}
BENCHMARK(BM_JsonParseLaunch);

void BM_ReadLaunch(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hp::transfer::ParseApiLaunch(Launch()));
}
BENCHMARK(BM_ReadLaunch);

void BM_BuildLaunch(benchmark::State& state) {
    auto& catalogue = TheCatalogue();
    for (auto _ : state)
        if (!catalogue.rig.Finish(catalogue.main->LoadLaunchDataFromJson(Bytes(Launch())))) state.SkipWithError("lost");
}
BENCHMARK(BM_BuildLaunch)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_ReadLevelPage", "BM_JsonParseLevelPage"},
                                         {"BM_BuildLevelPage/real_time", "BM_JsonParseLevelPage"},
                                         {"BM_BuildDailyPage/real_time", "BM_BuildLevelPage/real_time"},
                                         {"BM_ReadLaunch", "BM_JsonParseLaunch"},
                                         {"BM_BuildLaunch/real_time", "BM_JsonParseLaunch"}});
}
