// StencilColor: the colour a region is painted with in the level's stencil image. Region i is
// (0, i / 256 mod 256, i mod 256), so the renderers and the hit test recover i as green × 256 + blue.
// Plain value; any thread.
#pragma once

#include <cstdint>

namespace hp::level {

struct StencilColor {
    std::uint8_t R = 0, G = 0, B = 0;

    static constexpr StencilColor FromIndex(std::int32_t index) {
        return {0, static_cast<std::uint8_t>((index / 256) & 0xff), static_cast<std::uint8_t>(index & 0xff)};
    }

    float ColorG() const { return G / 255.0f; }
    float ColorB() const { return B / 255.0f; }

    friend bool operator==(const StencilColor&, const StencilColor&) = default;
};

}  // namespace hp::level
