#include "painting/HighlightPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace hp::painting {

namespace {

// Every shape repeats each kPeriod texels, which divides the tile, so the tile wraps without a seam.
constexpr float kPeriod = 32;
constexpr int kSamples = 4;  // per side of a texel, for anti-aliased edges

struct Ink {
    float grey, alpha;
};
constexpr Ink kInk{0.43f, 0.8f};
// Half of the checker is ink, so it takes a lighter one to read as calmly as the others.
constexpr Ink kLightInk{0.43f, 0.4f};
constexpr Ink kPaper{1.0f, 0.25f};

float Wrapped(float value) { return value - kPeriod * std::floor(value / kPeriod); }

bool Dot(float x, float y) {
    const float dx = Wrapped(x) - kPeriod / 2, dy = Wrapped(y) - kPeriod / 2;
    return dx * dx + dy * dy <= 9.0f * 9.0f;
}

bool Hatch(float x, float y) {
    // Lines along x + y = constant, a quarter of the period wide across.
    const float across = std::abs(Wrapped(x + y) - kPeriod / 2) / std::numbers::sqrt2_v<float>;
    return across <= kPeriod / std::numbers::sqrt2_v<float> / 8;
}

bool Checker(float x, float y) { return (Wrapped(x) < kPeriod / 2) != (Wrapped(y) < kPeriod / 2); }

std::shared_ptr<gfx::Texture> MakePattern(const std::function<bool(float, float)>& inked, Ink ink) {
    constexpr int kSide = kHighlightPatternSize;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inked(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
            const float coverage = static_cast<float>(hits) / (kSamples * kSamples);
            // Ink over paper, mixed by coverage in premultiplied terms, stored straight.
            const float alpha = coverage * ink.alpha + (1 - coverage) * kPaper.alpha;
            const float grey = (coverage * ink.alpha * ink.grey + (1 - coverage) * kPaper.alpha * kPaper.grey) / alpha;
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            const auto byte = [](float value) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            };
            texel[0] = texel[1] = texel[2] = byte(grey);
            texel[3] = byte(alpha);
        }
    auto texture = std::make_shared<gfx::Texture>(kSide, kSide, gfx::TextureFormat::RGBA8, true);
    texture->SetPixels(rgba);
    texture->SetWrap(gfx::WrapMode::Repeat);
    texture->SetFilter(gfx::FilterMode::Trilinear);
    return texture;
}

}  // namespace

std::vector<std::shared_ptr<gfx::Texture>> MakeHighlightPatterns() {
    return {MakePattern(Dot, kInk), MakePattern(Hatch, kInk), MakePattern(Checker, kLightInk)};
}

}  // namespace hp::painting
