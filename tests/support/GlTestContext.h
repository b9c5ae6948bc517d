// The test program's one GL context: a hidden window with an OpenGL ES 3 context (on SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise), made on first use and current on the main thread for the rest of
// the program. GL tests derive their fixture from GlTest, which fails the test with the reason when no
// context can be made, and read pixels back with PixelAt / PixelNear.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/GlContext.h"

namespace hp::test {

// The shared context, or null with the reason in `error`.
gfx::GlContext* SharedGlContext(std::string* error = nullptr);

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << "no offscreen GL context: " << error;
    }
};

using Rgba = std::array<int, 4>;

// The pixel at (x, y) of RGBA rows, bottom row first (as textures and render targets read back).
inline Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// Every channel of `actual` within `tolerance` of `expected`.
inline ::testing::AssertionResult PixelNear(const Rgba& expected, const Rgba& actual, int tolerance) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(expected[i] - actual[i]) > tolerance)
            return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected) << " within "
                                                 << tolerance << ", got " << ::testing::PrintToString(actual);
    return ::testing::AssertionSuccess();
}

}  // namespace hp::test
