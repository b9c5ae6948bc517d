#include "platform/gfx/Contrast.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace hp::gfx {
namespace {

constexpr Color Hex(std::uint32_t rgb) {
    return {static_cast<float>(rgb >> 16 & 0xFF) / 255, static_cast<float>(rgb >> 8 & 0xFF) / 255,
            static_cast<float>(rgb & 0xFF) / 255, 1};
}

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        Color one, other;
        float ratio;
        const char* why;
    };
    const Case cases[] = {
        {kBlack, kWhite, 21, "the widest pair"},
        {kWhite, kBlack, 21, "symmetric"},
        {Hex(0x777777), kWhite, 4.48f, "the grey that just misses 4.5 on white"},
        {Hex(0x767676), kWhite, 4.54f, "the grey that just reaches it"},
        {Hex(0xFF0000), kWhite, 4.0f, "pure red"},
        {Hex(0x123456), Hex(0x123456), 1, "a colour on itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(ContrastRatio(c.one, c.other), c.ratio, 0.01f);
    }
}

TEST(Contrast, InkForColoursThatTheHueRuleGotWrong) {
    struct Case {
        Color background, ink;
        const char* why;
    };
    const Case cases[] = {
        {Hex(0xD9D9D9), kBlack, "light grey"},
        {Hex(0xBFBFBF), kBlack, "mid-light grey"},
        {Hex(0xA7C7E7), kBlack, "pastel blue"},
        {Hex(0xB4A7D6), kBlack, "lavender"},
        {Hex(0xF4CCCC), kBlack, "pale pink"},
        {Hex(0xFF9B7E), kBlack, "the accent"},
        {Hex(0xFFE600), kBlack, "bright yellow"},
        {Hex(0x1F3A93), kWhite, "navy"},
        {Hex(0x7B1FA2), kWhite, "purple"},
        {Hex(0x434343), kWhite, "the theme's dark text colour"},
        {kBlack, kWhite, "black"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Color ink = ContrastingInk(c.background);
        EXPECT_EQ(ink.r, c.ink.r);
        EXPECT_EQ(ink.a, 1);
    }
}

// Any colour a level can carry is some sRGB triple; the sweep covers them at steps of 17 of 255.
TEST(Contrast, TheChosenInkIsReadableOnEveryColour) {
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 17) {
                const Color background = Hex(static_cast<std::uint32_t>(r << 16 | g << 8 | b));
                const Color ink = ContrastingInk(background);
                const Color other = ink.r == 0 ? kWhite : kBlack;
                const float chosen = ContrastRatio(ink, background);
                ASSERT_GE(chosen, kReadableContrast) << "on #" << std::hex << (r << 16 | g << 8 | b);
                ASSERT_GE(chosen, ContrastRatio(other, background)) << "on #" << std::hex << (r << 16 | g << 8 | b);
            }
}

}  // namespace
}  // namespace hp::gfx
