// A level load from LoadLevelAlways to Completed — the package fetched through the HTTP client from a file
// address, extracted, its metadata parsed, its three 2048 × 2048 images decoded and made into textures on
// the offscreen GL context, the main loop running frames unpaced — for levels of about 2000 and 10000
// regions, next to the serial floor measured in the same run: one core extracting the archive with libzip,
// decoding the three images with libwebp and parsing the metadata, one after another. Target: ratio ≤ 0.6.
// Also prints the peak resident memory during a load, next to the resident memory before it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <webp/encode.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SerialLoadFloor.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "level/LevelDetailParser.h"
#include "platform/PictureAllocator.h"
#include "platform/async/MainLoop.h"
#include "platform/gfx/GlContext.h"
#include "support/BusRig.h"
#include "support/LevelSystems.h"
#include "support/Ratio.h"
#include "support/ResidentMemory.h"

namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 2048;

void Die(const std::string& why) {
    std::fprintf(stderr, "bench_level_load: %s\n", why.c_str());
    std::exit(1);
}

stdfs::path WorkDir() {
    static const stdfs::path dir = [] {
        std::string pattern = (stdfs::temp_directory_path() / "hueprint-bench-level-load-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) Die("cannot make a temporary directory");
        return stdfs::path(pattern);
    }();
    return dir;
}

// The level of the fixture: a grid of `cells` × `cells` wavy regions inside a disc, coloured (0, i / 256,
// i mod 256) in the stencil, outlined in the line drawing, filled in soft colours in the coloured picture.
struct LevelImages {
    std::vector<std::uint8_t> stencil, outline, colored;  // RGBA, top row first
    std::string detail;
};

LevelImages MakeLevelImages(int cells) {
    const double cell = static_cast<double>(kSide) / cells;
    LevelImages images;
    const std::size_t bytes = static_cast<std::size_t>(kSide) * kSide * 4;
    images.stencil.resize(bytes);
    images.outline.resize(bytes);
    images.colored.resize(bytes);
    struct Box {
        int left = kSide, right = -1, top = kSide, bottom = -1;
    };
    std::map<int, Box> boxes;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
            const double wx = x + 0.35 * cell * std::sin(y / (1.7 * cell));
            const double wy = y + 0.35 * cell * std::cos(x / (1.9 * cell));
            const int column = std::clamp(static_cast<int>(wx / cell), 0, cells - 1);
            const int row = std::clamp(static_cast<int>(wy / cell), 0, cells - 1);
            const int region = row * cells + column + 1;
            const bool inside = std::hypot(x - kSide / 2.0, y - kSide / 2.0) < kSide * 0.49;
            const double fx = std::fmod(wx, cell), fy = std::fmod(wy, cell);
            const bool line = fx < 2.0 || fy < 2.0;
            std::uint8_t* s = &images.stencil[at];
            if (inside && !line) {
                s[1] = static_cast<std::uint8_t>(region / 256);
                s[2] = static_cast<std::uint8_t>(region % 256);
                s[3] = 255;
                Box& box = boxes[region];
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
            std::uint8_t* o = &images.outline[at];
            if (inside && line) o[0] = o[1] = o[2] = 40, o[3] = 255;
            std::uint8_t* c = &images.colored[at];
            const double shade = 0.85 + 0.15 * std::sin((x + y) / 300.0);
            c[0] = line ? 30 : static_cast<std::uint8_t>((120 + region * 37 % 130) * shade);
            c[1] = line ? 30 : static_cast<std::uint8_t>((110 + region * 59 % 140) * shade);
            c[2] = line ? 40 : static_cast<std::uint8_t>((100 + region * 83 % 150) * shade);
            c[3] = 255;
        }

    constexpr int kGroups = 24;
    std::vector<std::string> groupLists(kGroups);
    std::string regions;
    for (const auto& [region, box] : boxes) {
        const int group = region % kGroups;
        if (!groupLists[group].empty()) groupLists[group] += ',';
        groupLists[group] += std::to_string(region);
        if (!regions.empty()) regions += ';';
        regions += std::to_string(group + 1) + ':' + std::to_string(region) + ':' + std::to_string(box.left) + ',' +
                   std::to_string(kSide - 1 - box.bottom) + ',' + std::to_string(box.right) + ',' +
                   std::to_string(kSide - 1 - box.top) + ":18.5:" + std::to_string((box.left + box.right) / 2) + ".5," +
                   std::to_string((box.top + box.bottom) / 2) + ".5";
    }
    std::string indices;
    for (int group = 0; group < kGroups; ++group) {
        if (groupLists[group].empty()) continue;
        if (!indices.empty()) indices += ';';
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", group * 10, 255 - group * 9, 128);
        indices += std::to_string(group + 1) + ':' + colour + ':' + groupLists[group];
    }
    images.detail = R"({"size":"2048,2048","axis":"numbers y-down, boxes y-up","indices":")" + indices +
                    R"(","regions":")" + regions + "\"}";
    return images;
}

Bytes Encode(const std::vector<std::uint8_t>& rgba, bool lossless, float quality) {
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, quality)) Die("libwebp configuration");
    config.lossless = lossless ? 1 : 0;
    config.exact = lossless ? 1 : 0;
    config.thread_level = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = lossless ? 1 : 0;
    picture.width = picture.height = kSide;
    WebPPictureImportRGBA(&picture, rgba.data(), kSide * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture)) Die("WebP encoding failed");
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

// The package as the generator writes it: AES-256 entries, the images stored, the metadata deflated.
struct Fixture {
    std::string uuid;
    stdfs::path package;
    Bytes packageBytes;
    std::string password;
    std::size_t regions = 0;
};

Fixture MakeFixture(const std::string& uuid, int cells, const std::string& password) {
    LevelImages images = MakeLevelImages(cells);
    std::vector<std::pair<std::string, Bytes>> entries;
    entries.emplace_back("detail.json", Bytes(images.detail.begin(), images.detail.end()));
    entries.emplace_back(uuid + "_origin", Encode(images.outline, false, 90));
    entries.emplace_back(uuid + "_region", Encode(images.stencil, true, 75));
    entries.emplace_back(uuid + "_colored", Encode(images.colored, false, 80));

    Fixture fixture;
    fixture.uuid = uuid;
    fixture.password = password;
    fixture.package = WorkDir() / (uuid + ".zip");
    int code = 0;
    zip_t* archive = zip_open(fixture.package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) Die("cannot create the package");
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const auto index = static_cast<zip_uint64_t>(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8));
        zip_set_file_compression(archive, index, name == "detail.json" ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_encryption(archive, index, ZIP_EM_AES_256, password.c_str());
    }
    if (zip_close(archive) != 0) Die("cannot write the package");
    std::ifstream in(fixture.package, std::ios::binary);
    fixture.packageBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto parsed = hp::level::ParseLevelDetail(images.detail);
    if (!parsed) Die("the fixture's metadata does not parse: " + parsed.ErrorText());
    fixture.regions = parsed->Regions.size();
    return fixture;
}

// The game's loader on the offscreen GL context with the real HTTP client, in its own data directory.
class Loader {
public:
    Loader() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        hp::gfx::GlContextOptions window;
        window.width = window.height = 64;
        window.hidden = true;
        window.swapInterval = 0;
        auto gl = hp::gfx::GlContext::Create(window);
        if (!gl) Die("no OpenGL ES 3 context: " + gl.ErrorText());
        _gl.emplace(std::move(gl).Value());
        std::string error;
        auto build = hp::bench::InstalledBuildSettings(error);
        if (!build) Die("build settings: " + error);
        _rig.emplace("level-load", std::move(*build));
        const hp::bench::LevelSystems systems = hp::bench::StartLevelSystems(*_rig);
        _config = systems.config;
        _model = systems.model;
        _gaming = systems.gaming;
    }

    std::string Password(const std::string& uuid) const { return _config->GetLevelPassword(uuid); }

    // Leaves the level, as the player does, and forgets its files, so the next load starts from nothing.
    void Reset() {
        std::error_code ignored;
        stdfs::remove_all(_rig->Root() / "Cache", ignored);
        stdfs::remove_all(_rig->Root() / "DTemp", ignored);
        _gaming->ClearLevelMemory(true);
    }

    // One load; answers the seconds from LoadLevelAlways to Completed.
    double Load(const Fixture& fixture) {
        auto level = std::make_shared<hp::level::LevelData>();
        level->LevelUuid = fixture.uuid;
        level->LevelDataUrl = "file://" + fixture.package.string();
        level->LevelColor = hp::level::LevelColorType::Color;

        hp::async::MainLoop& loop = _rig->Loop();
        const auto started = std::chrono::steady_clock::now();
        _gaming->LoadLevelAlways(level);
        // Frames come at once while a step waits for one; otherwise the main thread waits for the workers
        // instead of taking a core from them, as the game's own frame loop does.
        while (_model->LoadStatus == hp::level::LevelLoadStatus::Loading) {
            loop.RunFrame();
            if (!loop.HasFrameWaiters()) loop.WaitForPost(std::chrono::milliseconds(1));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (_model->LoadStatus != hp::level::LevelLoadStatus::Completed) Die("the load did not complete");
        if (_model->LevelAreas.Size() != fixture.regions) Die("the load lost regions");
        while (loop.HasWaiters()) loop.RunFrame();
        return took.count();
    }

private:
    // The context goes last: the bus's textures are released on it.
    std::optional<hp::gfx::GlContext> _gl;
    std::optional<hp::bench::BusRig> _rig;
    hp::app::ConfigModel* _config = nullptr;
    hp::level::GamingModel* _model = nullptr;
    hp::level::GamingSystem* _gaming = nullptr;
};

Loader& TheLoader() {
    static Loader loader;
    return loader;
}

const Fixture& FixtureOf(int cells) {
    static std::map<int, Fixture> fixtures;
    auto found = fixtures.find(cells);
    if (found == fixtures.end()) {
        const std::string uuid = "bench-" + std::to_string(cells * cells);
        found = fixtures.emplace(cells, MakeFixture(uuid, cells, TheLoader().Password(uuid))).first;
    }
    return found->second;
}

struct Memory {
    double before = 0;
    double peak = 0;
};
std::map<std::string, Memory> gMemory;

void BM_LevelLoad(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    Loader& loader = TheLoader();
    Memory& memory = gMemory[std::to_string(fixture.regions)];
    for (auto _ : state) {
        loader.Reset();
        const double before = hp::bench::StatusMebibytes("VmRSS:");
        hp::bench::ResetPeakResident();
        state.SetIterationTime(loader.Load(fixture));
        memory.before = before;
        memory.peak = std::max(memory.peak, hp::bench::StatusMebibytes("VmHWM:"));
    }
    state.counters["regions"] = static_cast<double>(fixture.regions);
}

// One core, one step after another: every entry read out of the archive with libzip, the three images
// decoded with libwebp's own decoder, the metadata parsed into regions and groups.
void BM_SerialFloor(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        if (!hp::tool::SerialLoadFloorMilliseconds(fixture.packageBytes, fixture.password, fixture.uuid, error))
            Die(error);
    }
}

// 50 × 50 cells give about 2000 regions inside the disc, 114 × 114 about 10000.
constexpr int kCellCounts[] = {50, 114};
BENCHMARK(BM_LevelLoad)->Arg(50)->Arg(114)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SerialFloor)->Arg(50)->Arg(114)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    hp::MapPictureSizedBlocksOnTheirOwn();
    std::vector<hp::bench::Figure> figures;
    for (int cells : kCellCounts) {
        const Fixture& fixture = FixtureOf(cells);
        std::printf("level of %zu regions: package of %zu bytes\n", fixture.regions, fixture.packageBytes.size());
        const std::string arg = std::to_string(cells);
        figures.push_back(
            {"BM_LevelLoad/" + arg + "/min_time:2.000/manual_time", "BM_SerialFloor/" + arg + "/min_time:2.000"});
    }
    const int status = hp::bench::RunWithYardsticks(argc, argv, figures);
    for (const auto& [regions, memory] : gMemory)
        std::printf(
            "bench level load peak resident %s regions: %.1f MiB | yardstick resident before the load: %.1f MiB "
            "| ratio %.2f\n",
            regions.c_str(), memory.peak, memory.before, memory.peak / memory.before);
    std::error_code ignored;
    stdfs::remove_all(WorkDir(), ignored);
    return status;
}
