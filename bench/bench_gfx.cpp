// A level's pictures are 2048 × 2048 RGBA: uploading one should cost a small multiple of copying its bytes
// in memory, and so should reading a render target of that size back (saving and sharing the result).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/GlContext.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"
#include "support/Ratio.h"

namespace {

constexpr int kSide = 2048;

const std::vector<std::uint8_t>& Picture() {
    static const std::vector<std::uint8_t> picture = [] {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 31 % 251);
        return rgba;
    }();
    return picture;
}

std::optional<hp::gfx::GlContext>& Context() {
    static std::optional<hp::gfx::GlContext> context = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        hp::gfx::GlContextOptions options;
        options.hidden = true;
        options.width = 64;
        options.height = 64;
        options.swapInterval = 0;
        auto created = hp::gfx::GlContext::Create(options);
        return created ? std::optional<hp::gfx::GlContext>(std::move(created).Value()) : std::nullopt;
    }();
    return context;
}

void BM_TextureUpload2048(benchmark::State& state) {
    if (!Context()) return state.SkipWithError("no GL context");
    hp::gfx::Texture texture(kSide, kSide);
    for (auto _ : state) {
        texture.SetPixels(Picture());
        glFinish();  // the upload has happened, not merely been queued
    }
}
BENCHMARK(BM_TextureUpload2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderTargetReadback2048(benchmark::State& state) {
    if (!Context()) return state.SkipWithError("no GL context");
    hp::gfx::RenderTarget target(kSide, kSide);
    target.ColorTexture().SetPixels(Picture());
    for (auto _ : state) benchmark::DoNotOptimize(target.ReadPixels());
}
BENCHMARK(BM_RenderTargetReadback2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy2048(benchmark::State& state) {
    std::vector<std::uint8_t> copy(Picture().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), Picture().data(), copy.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_TextureUpload2048/real_time", "BM_Memcpy2048/real_time"},
                                         {"BM_RenderTargetReadback2048/real_time", "BM_Memcpy2048/real_time"}});
}
