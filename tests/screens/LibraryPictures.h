// Pictures for the library's tiles, drawn by code: a few colour-by-number motifs (a flower, a mandala,
// hills under a sun, balloons, a mosaic, a fish) cut into regions with dark outlines and pastel fills, as
// PNG files the thumbnail loader reads. `painted` below 1 leaves some regions white, as a level in
// progress looks. Header-only; test thread.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codec/Image.h"

namespace hp::screens::test {

inline constexpr int kPictureMotifs = 6;

namespace detail {

constexpr float kPi = 3.14159265f;

// The region of each pixel, by motif; coordinates 0..1 with y downwards.
inline int Region(int motif, float x, float y) {
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx) + kPi;
    switch (motif % kPictureMotifs) {
        case 0: {  // a flower on stripes
            if (r < 0.11f) return 1;
            for (int petal = 0; petal < 8; ++petal) {
                const float a = static_cast<float>(petal) * kPi / 4;
                const float px = 0.5f + 0.22f * std::cos(a) - x;
                const float py = 0.5f + 0.22f * std::sin(a) - y;
                if (px * px + py * py < 0.0144f) return 2 + petal % 2;
            }
            return 10 + static_cast<int>(x * 6);
        }
        case 1: {  // a mandala of rings cut into wedges
            const int ring = static_cast<int>(r / 0.075f);
            if (ring > 5) return 90 + static_cast<int>((x + y) * 4);
            const int wedges = 6 + ring * 4;
            return ring * 20 + static_cast<int>(angle / (2 * kPi) * static_cast<float>(wedges));
        }
        case 2: {  // hills under a sun
            const float sx = x - 0.7f;
            const float sy = y - 0.28f;
            if (sx * sx + sy * sy < 0.012f) return 1;
            if (y > 0.78f + 0.05f * std::sin(x * 9)) return 2;
            if (y > 0.62f + 0.07f * std::sin(x * 6 + 1)) return 3;
            if (y > 0.5f + 0.08f * std::sin(x * 4 + 2)) return 4;
            return 5 + static_cast<int>(y * 4);
        }
        case 3: {  // balloons
            const std::array<std::array<float, 3>, 4> balloons{
                {{0.3f, 0.35f, 0.14f}, {0.62f, 0.3f, 0.16f}, {0.48f, 0.58f, 0.13f}, {0.76f, 0.62f, 0.1f}}};
            for (std::size_t b = 0; b < balloons.size(); ++b) {
                const float bx = (x - balloons[b][0]) / balloons[b][2];
                const float by = (y - balloons[b][1]) / (balloons[b][2] * 1.2f);
                if (bx * bx + by * by < 1) return 1 + static_cast<int>(b);
            }
            return 10 + static_cast<int>((y + 0.3f * x) * 5);
        }
        case 4: {  // a mosaic of triangles
            const int column = static_cast<int>(x * 5);
            const int row = static_cast<int>(y * 5);
            const float fx = x * 5 - static_cast<float>(column);
            const float fy = y * 5 - static_cast<float>(row);
            return (row * 5 + column) * 2 + (fx > fy ? 1 : 0);
        }
        default: {  // a fish in waves
            const float bx = (x - 0.45f) / 0.28f;
            const float by = (y - 0.5f) / 0.17f;
            if (bx * bx + by * by < 1) return 1 + static_cast<int>((x - 0.17f) / 0.14f);
            if (x > 0.68f && x < 0.86f && std::abs(y - 0.5f) < (x - 0.68f) * 1.1f) return 8;
            return 20 + static_cast<int>((y + 0.04f * std::sin(x * 12)) * 6);
        }
    }
}

struct Rgb {
    std::uint8_t r, g, b;
};

inline Rgb Fill(int motif, int region) {
    static constexpr std::array<Rgb, 12> kPalette{{{255, 180, 162},
                                                   {255, 214, 165},
                                                   {253, 255, 182},
                                                   {202, 255, 191},
                                                   {155, 246, 255},
                                                   {160, 196, 255},
                                                   {189, 178, 255},
                                                   {255, 198, 255},
                                                   {255, 173, 173},
                                                   {168, 230, 207},
                                                   {255, 211, 182},
                                                   {214, 200, 255}}};
    const auto slot = static_cast<std::size_t>((region * 7 + motif * 5) % static_cast<int>(kPalette.size()));
    return kPalette[slot];
}

// The same small hash everywhere, so the white regions of a picture do not change between runs.
inline bool Painted(int region, float painted) {
    const auto hash = static_cast<std::uint32_t>(region) * 2654435761u;
    return static_cast<float>(hash % 1000u) / 1000.0f < painted;
}

}  // namespace detail

// The picture of `motif`, `side` pixels square, rows top first.
inline codec::Image MakePicture(int motif, int side = 384, float painted = 1) {
    std::vector<int> regions(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            regions[static_cast<std::size_t>(y * side + x)] =
                detail::Region(motif, (static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(side));
    codec::Image image;
    image.width = side;
    image.height = side;
    image.rgba.resize(static_cast<std::size_t>(side * side * 4));
    const int outline = std::max(1, side / 160);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int region = regions[static_cast<std::size_t>(y * side + x)];
            bool edge = false;
            for (int oy = -outline; oy <= outline && !edge; ++oy)
                for (int ox = -outline; ox <= outline && !edge; ++ox) {
                    const int nx = std::clamp(x + ox, 0, side - 1);
                    const int ny = std::clamp(y + oy, 0, side - 1);
                    edge = regions[static_cast<std::size_t>(ny * side + nx)] != region;
                }
            detail::Rgb colour{67, 67, 67};
            if (!edge)
                colour = detail::Painted(region, painted) ? detail::Fill(motif, region) : detail::Rgb{255, 255, 255};
            std::uint8_t* pixel = &image.rgba[static_cast<std::size_t>((y * side + x) * 4)];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    }
    return image;
}

inline std::vector<std::uint8_t> MakePicturePng(int motif, int side = 384, float painted = 1) {
    return codec::EncodePng(MakePicture(motif, side, painted)).Value();
}

}  // namespace hp::screens::test
