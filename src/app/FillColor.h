// FillColor: a colour as four bytes (red, green, blue, alpha), as level data gives a colour group's fill,
// and FloatColor, the same colour with components from 0 to 1 as shaders and the UI take it. Plain values;
// any thread.
#pragma once

#include <cstdint>

namespace hp::app {

struct FloatColor {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const FloatColor&, const FloatColor&) = default;
};

struct FillColor {
    std::uint8_t R = 255, G = 255, B = 255, A = 255;

    FloatColor GetColor() const { return {R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f}; }
    friend bool operator==(const FillColor&, const FillColor&) = default;
};

}  // namespace hp::app
