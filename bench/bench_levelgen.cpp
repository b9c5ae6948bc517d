// The level generator, for the levels the sample library is made of and for the levels a player makes.
//
// hueprint-levelgen make on one core, for three clip-art pictures of growing complexity from Debian's
// openclipart-svg, next to its floor: rasterising the same picture and encoding and writing the same
// level images, which every generator must do. Target: under 10 s per level and under 4 × the floor.
//
// A player's level: a 12-megapixel photo (made by code, as a JPEG) and the most complex of the clip art,
// each made through LoadPicture and MakePictureLevel at medium detail next to `hueprint-levelgen make
// --detail medium` on the same picture, run as its own process (target ratio ≤ 1.2), with the peak
// resident memory of both; the preview's update after a change of detail (target under 0.5 s) and the
// time from a stop to the end of a generation (target about 0.1 s), each next to the tool's make.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "PhotoFixture.h"
#include "levelgen/MakeLevel.h"
#include "levelgen/PictureLevel.h"
#include "levelgen/Raster.h"
#include "levelgen/Webp.h"
#include "platform/codec/Image.h"
#include "support/Ratio.h"
#include "support/ResidentMemory.h"

extern char** environ;

namespace {

namespace lg = hp::levelgen;

struct Picture {
    const char* name;
    const char* path;
};

const Picture kPictures[] = {
    {"simple", "/usr/share/openclipart/svg/education/pencil_01.svg"},
    {"medium", "/usr/share/openclipart/svg/animals/fantasy/the_incredible_tux_giuli_01.svg"},
    {"complex", "/usr/share/openclipart/svg/buildings/carnegie_library_building_01.svg"},
};

constexpr const char* kUuid = "bench-level";
constexpr const char* kPassword = "00112233445566778899aabbccddeeff";
// A phone camera's 12 megapixels.
const cv::Size kPhotoSize{4000, 3000};

std::filesystem::path OutDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "hueprint-bench-levelgen-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void Fail(benchmark::State& state, const std::string& error) { state.SkipWithError(error.c_str()); }

void Make(benchmark::State& state, const Picture& picture) {
    lg::MakeOptions options;
    options.input = picture.path;
    options.uuid = kUuid;
    options.outDir = OutDir();
    options.coloured = true;
    for (auto _ : state) {
        auto made = lg::MakeLevel(options, kPassword);
        if (!made) return Fail(state, made.ErrorText());
        state.counters["regions"] = made.Value().regions;
    }
}

void WriteImage(const std::filesystem::path& path, const hp::Result<lg::Bytes>& encoded, benchmark::State& state) {
    if (!encoded) return Fail(state, encoded.ErrorText());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return Fail(state, "cannot write " + path.string());
    std::fwrite(encoded.Value().data(), 1, encoded.Value().size(), file);
    std::fclose(file);
}

// The same images as the level, made once outside the timing; the floor only rasterises and writes.
void Floor(benchmark::State& state, const Picture& picture) {
    auto raster = lg::RasterisePicture(picture.path);
    if (!raster) return Fail(state, raster.ErrorText());
    auto artwork = lg::ComposeLevel(raster.Value().rgb, lg::GenerateOptions{});
    if (!artwork) return Fail(state, artwork.ErrorText());
    const lg::LevelArtwork& images = artwork.Value();
    for (auto _ : state) {
        auto again = lg::RasterisePicture(picture.path);
        if (!again) return Fail(state, again.ErrorText());
        benchmark::DoNotOptimize(again.Value().rgb.data);
        WriteImage(OutDir() / "origin.webp", lg::EncodeLossy(images.outline, 90), state);
        WriteImage(OutDir() / "region.webp", lg::EncodeLossless(images.stencil), state);
        WriteImage(OutDir() / "colored.webp", lg::EncodeLossy(images.painted, 85), state);
        cv::Mat small;
        cv::resize(images.painted, small, cv::Size(lg::kThumbnailSide, lg::kThumbnailSide), 0, 0, cv::INTER_AREA);
        WriteImage(OutDir() / "thumb.webp", lg::EncodeLossy(small, 85), state);
    }
}

// Peak resident memory of each player's-level case, MiB.
std::map<std::string, double> gPeaks;

void PlayersLevel(benchmark::State& state, std::string input, std::string key) {
    for (auto _ : state) {
        hp::bench::ResetPeakResident();
        auto picture = lg::LoadPicture(input);
        if (!picture) return Fail(state, picture.ErrorText());
        auto made = lg::MakePictureLevel(picture.Value(), lg::Detail::Medium, kUuid, OutDir() / "game", kPassword);
        if (!made) return Fail(state, made.ErrorText());
        state.counters["regions"] = made.Value().regions;
        gPeaks[key] = std::max(gPeaks[key], hp::bench::StatusMebibytes("VmHWM:"));
    }
}

std::filesystem::path ToolPath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hueprint-levelgen";
}

// The command line as a person runs it, on one core like this process.
void ToolMake(benchmark::State& state, std::string input, std::string key) {
    const std::string tool = ToolPath().string(), out = (OutDir() / "tool").string();
    const std::string config = std::string(HP_SOURCE_DIR) + "/config/hueprint.json";
    std::vector<std::string> args = {tool, "make",     input,    "--uuid",   kUuid, "--out",
                                     out,  "--detail", "medium", "--config", config};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"OPENCV_FOR_THREADS_NUM=1"};
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            return Fail(state, "cannot start " + tool);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail(state, tool + " make failed");
        gPeaks[key] = std::max(gPeaks[key], usage.ru_maxrss / 1024.0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Each iteration previews at another detail than the last, as a player flipping the control does.
void PreviewAfterChange(benchmark::State& state, std::string input) {
    auto picture = lg::LoadPicture(input);
    if (!picture) return Fail(state, picture.ErrorText());
    const lg::Detail details[] = {lg::Detail::Simple, lg::Detail::Detailed, lg::Detail::Medium};
    int next = 0;
    for (auto _ : state) {
        auto shown = lg::PreviewLevel(picture.Value(), details[next++ % 3], 512);
        if (!shown) return Fail(state, shown.ErrorText());
    }
}

// From a stop, asked for by another thread as the player's cancel would be, to MakePictureLevel's return:
// the stops fall once the work has reached 10, 30, 50 and 70 per cent, so every stage is met.
void StopLatency(benchmark::State& state, std::string input) {
    auto picture = lg::LoadPicture(input);
    if (!picture) return Fail(state, picture.ErrorText());
    int next = 0;
    for (auto _ : state) {
        const float stopAt = 0.1f + 0.2f * static_cast<float>(next++ % 4);
        std::stop_source stop;
        std::atomic<float> reached = 0.0f;
        std::atomic<bool> ended = false;
        lg::GenerationControl control;
        control.stop = stop.get_token();
        control.progress = [&](float fraction) { reached = fraction; };
        std::chrono::steady_clock::time_point asked;
        std::jthread canceller([&] {
            while (!ended && reached < stopAt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            asked = std::chrono::steady_clock::now();
            stop.request_stop();
        });
        auto made =
            lg::MakePictureLevel(picture.Value(), lg::Detail::Medium, kUuid, OutDir() / "stopped", kPassword, control);
        const auto end = std::chrono::steady_clock::now();
        ended = true;
        canceller.join();
        if (made || made.Error().code != lg::PictureProblem::Cancelled) return Fail(state, "the stop did not end it");
        state.SetIterationTime(std::chrono::duration<double>(end - asked).count());
    }
}

bool WritePhoto(const std::filesystem::path& path) {
    cv::Mat rgb = hp::levelgen::test::PhotoLikePicture(kPhotoSize), rgba;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    hp::codec::Image image{rgba.cols, rgba.rows, hp::codec::RowOrder::TopFirst,
                           std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4)};
    auto jpeg = hp::codec::EncodeJpeg(image, 92);
    if (!jpeg) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(jpeg.Value().data(), 1, jpeg.Value().size(), file);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // One core: OpenCV would otherwise spread its loops over every core.
    cv::setNumThreads(1);
    std::vector<hp::bench::Figure> figures;
    for (const Picture& picture : kPictures) {
        if (!std::filesystem::exists(picture.path)) {
            std::fprintf(stderr, "bench levelgen: %s is missing (Debian package openclipart-svg)\n", picture.path);
            continue;
        }
        std::string make = std::string("levelgen_make/") + picture.name;
        std::string floor = std::string("levelgen_floor/") + picture.name;
        benchmark::RegisterBenchmark(make.c_str(), Make, picture)->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(floor.c_str(), Floor, picture)->Unit(benchmark::kSecond);
        figures.push_back({make, floor});
    }

    std::vector<std::pair<std::string, std::string>> players;
    const std::filesystem::path photo = OutDir() / "photo.jpg";
    if (WritePhoto(photo)) players.emplace_back("photo", photo.string());
    if (std::filesystem::exists(kPictures[2].path)) players.emplace_back("svg", kPictures[2].path);
    for (const auto& [name, input] : players) {
        const std::string game = "levelgen_game/" + name, tool = "levelgen_tool/" + name;
        const std::string preview = "levelgen_preview/" + name, stop = "levelgen_stop/" + name;
        // Three runs each, since one of a few seconds on a shared machine says little.
        benchmark::RegisterBenchmark(game.c_str(), PlayersLevel, input, game)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(tool.c_str(), ToolMake, input, tool)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(preview.c_str(), PreviewAfterChange, input)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(stop.c_str(), StopLatency, input)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(4);
        const std::string measuredTool = tool + "/iterations:3";
        figures.push_back({game + "/iterations:3", measuredTool});
        figures.push_back({preview, measuredTool});
        figures.push_back({stop + "/iterations:4/manual_time", measuredTool});
    }
    int status = hp::bench::RunWithYardsticks(argc, argv, figures);
    for (const auto& [name, input] : players) {
        auto game = gPeaks.find("levelgen_game/" + name);
        auto tool = gPeaks.find("levelgen_tool/" + name);
        if (game == gPeaks.end() || tool == gPeaks.end()) continue;
        std::printf("bench levelgen_game_peak/%s: %.1f MiB | yardstick levelgen_tool_peak/%s: %.1f MiB | ratio %.2f\n",
                    name.c_str(), game->second, name.c_str(), tool->second, game->second / tool->second);
    }
    std::error_code ignored;
    std::filesystem::remove_all(OutDir(), ignored);
    return status;
}
