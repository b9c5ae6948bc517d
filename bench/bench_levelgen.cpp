// hueprint-levelgen make on one core, for three clip-art pictures of growing complexity from Debian's
// openclipart-svg, next to its floor: rasterising the same picture and encoding and writing the same
// level images, which every generator must do. Target: under 10 s per level and under 4 × the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "levelgen/MakeLevel.h"
#include "levelgen/Raster.h"
#include "levelgen/Webp.h"
#include "support/Ratio.h"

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
    auto artwork = lg::ComposeLevel(raster.Value(), lg::GenerateOptions{});
    if (!artwork) return Fail(state, artwork.ErrorText());
    const lg::LevelArtwork& images = artwork.Value();
    for (auto _ : state) {
        auto again = lg::RasterisePicture(picture.path);
        if (!again) return Fail(state, again.ErrorText());
        benchmark::DoNotOptimize(again.Value().data);
        WriteImage(OutDir() / "origin.webp", lg::EncodeLossy(images.outline, 90), state);
        WriteImage(OutDir() / "region.webp", lg::EncodeLossless(images.stencil), state);
        WriteImage(OutDir() / "colored.webp", lg::EncodeLossy(images.painted, 85), state);
        cv::Mat small;
        cv::resize(images.painted, small, cv::Size(lg::kThumbnailSide, lg::kThumbnailSide), 0, 0, cv::INTER_AREA);
        WriteImage(OutDir() / "thumb.webp", lg::EncodeLossy(small, 85), state);
    }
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
    int status = hp::bench::RunWithYardsticks(argc, argv, figures);
    std::error_code ignored;
    std::filesystem::remove_all(OutDir(), ignored);
    return status;
}
