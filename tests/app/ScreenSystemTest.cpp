#include "app/ScreenSystem.h"

#include <gtest/gtest.h>

#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScreenClassification.h"
#include "app/TransferLimits.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

struct ScreenCase {
    int width, height;
    ScreenClass expected;
};

class Classification : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Classification, PicksTheRowOfTheAspect) {
    const auto& c = GetParam();
    EXPECT_EQ(ClassifyScreen(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

INSTANTIATE_TEST_SUITE_P(Screens, Classification,
                         ::testing::Values(ScreenCase{1080, 2400, {750, 1334, 2, 1.0f, 20.0f}},
                                           ScreenCase{1536, 2048, {1125, 1334, 3, 1.5f, 21.0f}},
                                           ScreenCase{2048, 1536, {1875, 1334, 5, 1.5f, 25.0f}},
                                           ScreenCase{570, 1000, {1125, 1334, 3, 1.5f, 21.0f}},
                                           ScreenCase{569, 1000, {750, 1334, 2, 1.0f, 20.0f}},
                                           ScreenCase{1000, 1000, {1875, 1334, 5, 1.5f, 25.0f}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class Limits : public BaseSystem, public TransferLimits {
public:
    void SetParallelLimits(int net, int local) override {
        maxNet = net;
        maxLocal = local;
    }
    int maxNet = 0, maxLocal = 0;
};

class ScreenSystemTest : public ::testing::Test {
protected:
    ScreenSystemTest() {
        appModel = &bus.InitModel(std::make_unique<AppModel>(app.build));
        config = &bus.InitModel(std::make_unique<ConfigModel>(app.build));
        screen = &bus.InitSystem(std::make_unique<ScreenSystem>());
        limits = &bus.InitSystem(std::make_unique<Limits>());
        bus.InitSystem(std::make_unique<OptimizeSystem>());
    }
    test::TestApp app;
    MainBus bus{app.Services()};
    AppModel* appModel;
    ConfigModel* config;
    ScreenSystem* screen;
    Limits* limits;
};

TEST_F(ScreenSystemTest, ConvertsTheSafeAreaIntoCanvasInsets) {
    app.native.display.width = 1080;
    app.native.display.height = 2340;
    app.native.display.safeArea = native::PixelRect{0, 100, 1080, 2140};
    int announced = 0;
    auto subscription =
        bus.RegisterEvent<ComEventSafeAreaChanged>([&](const ComEventSafeAreaChanged&) { ++announced; });

    screen->UpdateSafeArea(750, 1334);

    EXPECT_NEAR(screen->CanvasCurrentSize().x, 750.0f, 1e-3);
    EXPECT_NEAR(screen->CanvasCurrentSize().y, 1625.0f, 1e-2);
    auto offset = appModel->SafeOffset;
    EXPECT_NEAR(offset.x, 0.0f, 1e-3);
    EXPECT_NEAR(offset.y, 69.44f, 1e-2);
    EXPECT_NEAR(offset.width, 0.0f, 1e-3);
    EXPECT_NEAR(offset.height, -138.89f, 1e-2);
    EXPECT_EQ(announced, 1);
}

TEST_F(ScreenSystemTest, AScreenWiderThanTheReferenceKeepsTheHeight) {
    app.native.display.width = 2048;
    app.native.display.height = 1536;
    screen->UpdateSafeArea(1875, 1334);
    EXPECT_NEAR(screen->CanvasCurrentSize().x, 1875.0f, 1e-2) << "1875/1334 is wider than 4:3";
    app.native.display.width = 3000;
    screen->UpdateSafeArea(1875, 1334);
    EXPECT_NEAR(screen->CanvasCurrentSize().y, 1334.0f, 1e-3);
    EXPECT_NEAR(screen->CanvasCurrentSize().x, 3000.0f / 1536.0f * 1334.0f, 1e-1);
}

struct MemoryCase {
    int megabytes;
    int parallel;
    RTConfig thumb, color;
};

class Optimization : public ScreenSystemTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(Optimization, TunesByDeviceMemory) {
    const auto& c = GetParam();
    app.native.device.memoryMegabytes = c.megabytes;
    appModel->UpdateCanvasData(750, 1334, 2, 1.0f, 20.0f);
    EXPECT_EQ(limits->maxNet, c.parallel);
    EXPECT_EQ(limits->maxLocal, c.parallel);
    EXPECT_EQ(config->ThumbRTConfig, c.thumb);
    EXPECT_EQ(config->ColorRTConfig, c.color);
    EXPECT_EQ(config->ResultRTConfig, (RTConfig{0.5f, RenderTargetFormat::RGB565, false, 4.0f}));
}

constexpr auto kRGB565 = RenderTargetFormat::RGB565;
INSTANTIATE_TEST_SUITE_P(
    Memory, Optimization,
    ::testing::Values(MemoryCase{3999, 3, {0.8f, kRGB565, false, 0.4f}, {0.8f, kRGB565, false, 6.4f}},
                      MemoryCase{4000, 5, {1.0f, kRGB565, false, 0.5f}, {1.0f, kRGB565, false, 8.0f}}),
    [](const auto& info) { return std::to_string(info.param.megabytes) + "MB"; });

}  // namespace
}  // namespace hp::app
