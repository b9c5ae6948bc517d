#include "platform/app/SafeAreaSetting.h"

#include <gtest/gtest.h>

namespace hp::application {
namespace {

struct Rect {
    float x, y, width, height;
    bool operator==(const Rect&) const = default;
};

Rect Of(const native::PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

TEST(SafeAreaSettingTest, BothFormsResolveOnTheScreen) {
    struct Case {
        const char* text;
        int width, height;
        Rect expected;
    };
    const Case cases[] = {
        // A 100-pixel notch on top of a 1080 × 2340 phone, as a rectangle and as insets.
        {"0,100,1080,2140", 1080, 2340, {0, 100, 1080, 2140}},
        {"top=100,bottom=100", 1080, 2340, {0, 100, 1080, 2140}},
        {" left = 44 , right=44, top=0 ", 2340, 1080, {44, 0, 2252, 1080}},
        {"bottom=34.5", 1170, 2532, {0, 34.5f, 1170, 2497.5f}},
        // Insets follow a resized window; a rectangle stays where it was put, clipped to the screen.
        {"top=100", 540, 1170, {0, 0, 540, 1070}},
        {"0,100,1080,2140", 540, 1170, {0, 100, 540, 1070}},
        {"top=2000,bottom=2000", 540, 1170, {0, 1170, 540, 0}},
    };
    for (const auto& c : cases) {
        auto setting = ParseSafeArea(c.text);
        ASSERT_TRUE(setting.has_value()) << c.text;
        EXPECT_EQ(c.expected, Of(ResolveSafeArea(setting, c.width, c.height))) << c.text;
    }
}

TEST(SafeAreaSettingTest, WithoutASettingTheWholeScreenIsSafe) {
    EXPECT_EQ((Rect{0, 0, 1080, 2340}), Of(ResolveSafeArea(std::nullopt, 1080, 2340)));
}

TEST(SafeAreaSettingTest, MalformedTextIsRefused) {
    const char* cases[] = {
        "",
        "0,100,1080",
        "0,100,1080,2140,5",
        "0,-100,1080,2140",
        "0,100,wide,2140",
        "0,100,1080,2140px",
        "0,,1080,2140",
        "nan,0,1,1",
        "inf,0,1,1",
        "top=",
        "top=-5",
        "middle=10",
        "top=10,bottom",
        "top 10",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseSafeArea(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace hp::application
