#include "platform/app/SdlDisplay.h"

#include <gtest/gtest.h>

#include "support/HeadlessPlatform.h"
#include "support/LogCapture.h"

namespace hp::application {
namespace {

using namespace std::chrono_literals;

struct Rect {
    float x, y, width, height;
    bool operator==(const Rect&) const = default;
};

Rect Of(const native::PixelRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

TEST(SdlDisplayTest, TheScreenIsTheDrawableAndFollowsTheWindow) {
    test::HeadlessPlatform platform({360, 780, "top=60"});
    auto& display = platform.App().Display();
    EXPECT_EQ(360, display.ScreenWidth());
    EXPECT_EQ(780, display.ScreenHeight());
    EXPECT_EQ((Rect{0, 0, 360, 720}), Of(display.SafeArea()));

    SDL_SetWindowSize(platform.App().Context().Window(), 780, 360);
    EXPECT_EQ(780, display.ScreenWidth());
    EXPECT_EQ(360, display.ScreenHeight());
    EXPECT_EQ((Rect{0, 0, 780, 300}), Of(display.SafeArea()));
}

TEST(SdlDisplayTest, ASafeAreaSettingSimulatesANotch) {
    test::LogCapture log;
    test::HeadlessPlatform platform({1080, 2340, ""});
    auto& display = platform.App().Display();
    EXPECT_EQ((Rect{0, 0, 1080, 2340}), Of(display.SafeArea()));

    EXPECT_TRUE(display.SetSafeAreaSetting("0,100,1080,2140"));
    EXPECT_EQ((Rect{0, 100, 1080, 2140}), Of(display.SafeArea()));

    EXPECT_FALSE(display.SetSafeAreaSetting("0,100,1080"));
    EXPECT_EQ((Rect{0, 0, 1080, 2340}), Of(display.SafeArea()));
    EXPECT_TRUE(log.Contains("safe area \"0,100,1080\"")) << log.Joined();

    EXPECT_TRUE(display.SetSafeAreaSetting("bottom=34"));
    EXPECT_TRUE(display.SetSafeAreaSetting(""));
    EXPECT_EQ((Rect{0, 0, 1080, 2340}), Of(display.SafeArea()));
}

TEST(SdlDisplayTest, ADriverWithoutARefreshRateReportsSixty) {
    test::HeadlessPlatform platform;
    SDL_DisplayMode mode{};
    ASSERT_EQ(0, SDL_GetCurrentDisplayMode(0, &mode)) << SDL_GetError();
    auto rate = platform.App().Display().CurrentRefreshRate();
    EXPECT_EQ(mode.refresh_rate > 0 ? std::uint32_t(mode.refresh_rate) : 60u, rate.numerator);
    EXPECT_EQ(1u, rate.denominator);
}

TEST(SdlDisplayTest, TheTargetFrameRatePacesFramesOnlyWithoutVSync) {
    test::HeadlessPlatform platform;
    auto& display = platform.App().Display();
    EXPECT_FALSE(display.VSync());
    EXPECT_EQ(60, display.TargetFrameRate());
    EXPECT_EQ(std::chrono::nanoseconds(16'666'666), display.Pacer().Period());

    display.SetTargetFrameRate(30);
    EXPECT_EQ(std::chrono::nanoseconds(33'333'333), display.Pacer().Period());

    display.SetVSync(true);
    int interval = SDL_GL_GetSwapInterval();
    // The offscreen driver may refuse vsync; then the pacer must go on holding the rate.
    EXPECT_EQ(interval == 1, display.VSync());
    EXPECT_EQ(display.VSync(), !display.Pacer().Period().has_value());

    display.SetVSync(false);
    EXPECT_EQ(0, SDL_GL_GetSwapInterval());
    EXPECT_EQ(std::chrono::nanoseconds(33'333'333), display.Pacer().Period());
}

}  // namespace
}  // namespace hp::application
