// Level images are 2048 x 2048 WebPs: a lossless stencil and a lossy coloured picture, decoded on a worker
// while the loading screen runs. Our decoder should cost what libwebp's own WebPDecodeRGBA costs on the same
// bytes: the size check, the buffer and the row order must add next to nothing.
#include <benchmark/benchmark.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/codec/Image.h"
#include "support/Ratio.h"

namespace {

constexpr int kSide = 2048;

// About two thousand irregular regions, coloured (0, i / 256, i mod 256) the way a stencil stores them, on a
// transparent ground outside a disc.
std::vector<std::uint8_t> StencilPixels() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            double wx = x + 18.0 * std::sin(y / 37.0), wy = y + 18.0 * std::cos(x / 41.0);
            int region = static_cast<int>(wy / 45) * 46 + static_cast<int>(wx / 45);
            bool inside = std::hypot(x - kSide / 2.0, y - kSide / 2.0) < kSide * 0.48;
            pixel[0] = 0;
            pixel[1] = inside ? static_cast<std::uint8_t>(region / 256) : 0;
            pixel[2] = inside ? static_cast<std::uint8_t>(region % 256) : 0;
            pixel[3] = inside ? 255 : 0;
        }
    return rgba;
}

// A coloured line-art picture: flat fills in soft colours, dark outlines, a little shading.
std::vector<std::uint8_t> PicturePixels() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * kSide + x) * 3];
            double wx = x + 18.0 * std::sin(y / 37.0), wy = y + 18.0 * std::cos(x / 41.0);
            double fx = std::fmod(wx, 45.0), fy = std::fmod(wy, 45.0);
            int region = static_cast<int>(wy / 45) * 46 + static_cast<int>(wx / 45);
            bool line = fx < 2.5 || fy < 2.5;
            double shade = 0.85 + 0.15 * std::sin((x + y) / 300.0);
            pixel[0] = line ? 30 : static_cast<std::uint8_t>((120 + region * 37 % 130) * shade);
            pixel[1] = line ? 30 : static_cast<std::uint8_t>((110 + region * 59 % 140) * shade);
            pixel[2] = line ? 40 : static_cast<std::uint8_t>((100 + region * 83 % 150) * shade);
        }
    return rgb;
}

std::vector<std::uint8_t> Encode(const WebPConfig& config, WebPPicture& picture) {
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture)) {
        std::fprintf(stderr, "WebP encoding failed: %d\n", picture.error_code);
        std::exit(1);
    }
    std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

// What `cwebp -lossless -exact` makes of the stencil.
const std::vector<std::uint8_t>& LosslessStencil() {
    static const std::vector<std::uint8_t> bytes = [] {
        WebPConfig config;
        WebPConfigInit(&config);
        config.lossless = 1;
        config.exact = 1;
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = picture.height = kSide;
        auto pixels = StencilPixels();
        WebPPictureImportRGBA(&picture, pixels.data(), kSide * 4);
        return Encode(config, picture);
    }();
    return bytes;
}

// What `cwebp -q 80` makes of the coloured picture.
const std::vector<std::uint8_t>& LossyPicture() {
    static const std::vector<std::uint8_t> bytes = [] {
        WebPConfig config;
        WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, 80);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = picture.height = kSide;
        auto pixels = PicturePixels();
        WebPPictureImportRGB(&picture, pixels.data(), kSide * 3);
        return Encode(config, picture);
    }();
    return bytes;
}

void DecodeOurs(benchmark::State& state, const std::vector<std::uint8_t>& bytes, hp::codec::RowOrder order) {
    for (auto _ : state) {
        auto result = hp::codec::DecodeWebP(bytes, order);
        if (!result) {
            state.SkipWithError(result.ErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(result.Value().rgba.data());
    }
}

void DecodeWithLibwebp(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        int width = 0, height = 0;
        std::uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
        if (!rgba) {
            state.SkipWithError("WebPDecodeRGBA failed");
            return;
        }
        benchmark::DoNotOptimize(rgba);
        WebPFree(rgba);
    }
}

void BM_DecodeWebPLossless(benchmark::State& state) {
    DecodeOurs(state, LosslessStencil(), hp::codec::RowOrder::TopFirst);
}
void BM_DecodeWebPLosslessBottomFirst(benchmark::State& state) {
    DecodeOurs(state, LosslessStencil(), hp::codec::RowOrder::BottomFirst);
}
void BM_LibwebpLossless(benchmark::State& state) { DecodeWithLibwebp(state, LosslessStencil()); }
void BM_DecodeWebPLossy(benchmark::State& state) { DecodeOurs(state, LossyPicture(), hp::codec::RowOrder::TopFirst); }
void BM_DecodeWebPLossyBottomFirst(benchmark::State& state) {
    DecodeOurs(state, LossyPicture(), hp::codec::RowOrder::BottomFirst);
}
void BM_LibwebpLossy(benchmark::State& state) { DecodeWithLibwebp(state, LossyPicture()); }

BENCHMARK(BM_DecodeWebPLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWebPLosslessBottomFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibwebpLossless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWebPLossy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWebPLossyBottomFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibwebpLossy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("lossless stencil: %zu bytes, lossy picture: %zu bytes\n", LosslessStencil().size(),
                LossyPicture().size());
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_DecodeWebPLossless", "BM_LibwebpLossless"},
                                         {"BM_DecodeWebPLosslessBottomFirst", "BM_LibwebpLossless"},
                                         {"BM_DecodeWebPLossy", "BM_LibwebpLossy"},
                                         {"BM_DecodeWebPLossyBottomFirst", "BM_LibwebpLossy"}});
}
