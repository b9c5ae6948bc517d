// Color32: one pixel of the level's stencil image as four bytes, red, green, blue and alpha, the way
// GamingModel::LevelStencils holds them. Plain value; any thread.
#pragma once

#include <cstdint>

namespace hp::level {

struct Color32 {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace hp::level
