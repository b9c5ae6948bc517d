// A level made in the game from a clip-art picture of Debian's openclipart-svg — LevelMaker::MakeLevel on the
// game's bus: the generator on a worker, the package extracted beside its thumbnail, synced, moved into the
// cache and recorded in the gallery file — next to the generator alone making the same package from the same
// picture at the same detail. The ratio is what storing the level like a download costs. Target: ≤ 1.2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigModel.h"
#include "level/GamingSystem.h"
#include "level/LevelMaker.h"
#include "levelgen/PictureLevel.h"
#include "support/BusRig.h"
#include "support/LevelSystems.h"
#include "support/Ratio.h"

namespace {

namespace lg = hp::levelgen;

struct Picture {
    const char* name;
    const char* path;
};

const Picture kPictures[] = {
    {"medium", "/usr/share/openclipart/svg/animals/fantasy/the_incredible_tux_giuli_01.svg"},
    {"complex", "/usr/share/openclipart/svg/buildings/carnegie_library_building_01.svg"},
};

constexpr lg::Detail kDetail = lg::Detail::Medium;

void Die(const std::string& why) {
    std::fprintf(stderr, "bench_level_maker: %s\n", why.c_str());
    std::exit(1);
}

// The game's bus with the gallery and the level systems, in a data directory of its own.
class Game {
public:
    Game() {
        std::string error;
        auto build = hp::bench::InstalledBuildSettings(error);
        if (!build) Die("build settings: " + error);
        _rig.emplace("level-maker", std::move(*build));
        const hp::bench::LevelSystems systems = hp::bench::StartLevelSystems(*_rig);
        _config = systems.config;
        _gaming = systems.gaming;
    }

    hp::bench::BusRig& Rig() { return *_rig; }
    hp::level::LevelMaker& Maker() { return _gaming->Maker(); }
    std::string Password(const std::string& uuid) const { return _config->GetLevelPassword(uuid); }

private:
    std::optional<hp::bench::BusRig> _rig;
    hp::app::ConfigModel* _config = nullptr;
    hp::level::GamingSystem* _gaming = nullptr;
};

Game& TheGame() {
    static Game game;
    return game;
}

lg::Picture Read(const Picture& picture) {
    auto read = lg::LoadPicture(picture.path);
    if (!read) Die(std::string(picture.path) + ": " + read.ErrorText());
    return read.Value();
}

void InTheGame(benchmark::State& state, const Picture& which) {
    Game& game = TheGame();
    const lg::Picture picture = Read(which);
    for (auto _ : state) {
        auto made = game.Rig().Finish(game.Maker().MakeLevel(picture, kDetail));
        if (!made) return state.SkipWithError(made.ErrorText().c_str());
    }
}

void GeneratorAlone(benchmark::State& state, const Picture& which) {
    Game& game = TheGame();
    const lg::Picture picture = Read(which);
    const std::filesystem::path out = game.Rig().Root() / "alone";
    const std::string uuid = "bench-alone";
    for (auto _ : state) {
        auto made = lg::MakePictureLevel(picture, kDetail, uuid, out, game.Password(uuid));
        if (!made) return state.SkipWithError(made.ErrorText().c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<hp::bench::Figure> figures;
    for (const Picture& picture : kPictures) {
        if (!std::filesystem::exists(picture.path)) {
            std::fprintf(stderr, "bench_level_maker: %s is missing (Debian package openclipart-svg)\n", picture.path);
            continue;
        }
        const std::string game = std::string("level_maker_make/") + picture.name;
        const std::string alone = std::string("picture_level_make/") + picture.name;
        benchmark::RegisterBenchmark(game.c_str(), InTheGame, picture)->Unit(benchmark::kSecond)->UseRealTime()->MinTime(4.0);
        benchmark::RegisterBenchmark(alone.c_str(), GeneratorAlone, picture)->Unit(benchmark::kSecond)->UseRealTime()->MinTime(4.0);
        figures.push_back({game + "/min_time:4.000/real_time", alone + "/min_time:4.000/real_time"});
    }
    return hp::bench::RunWithYardsticks(argc, argv, figures);
}
