#include "painting/HighlightConfigController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "painting/HighlightPatterns.h"
#include "platform/async/Spawn.h"
#include "support/GlTestContext.h"
#include "support/TestApp.h"

namespace hp::painting {
namespace {

class HighlightConfigControllerTest : public hp::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(hp::test::SharedGlContext()->MakeCurrent());
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
    }

    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::ConfigModel* config = nullptr;
};

TEST_F(HighlightConfigControllerTest, ThePatternsReachTheConfigOnceTheLaunchSucceeded) {
    const auto patterns = MakeHighlightPatterns();
    ASSERT_GE(patterns.size(), 3u);
    for (const auto& pattern : patterns) {
        EXPECT_EQ(kHighlightPatternSize, pattern->Width());
        EXPECT_TRUE(pattern->HasMipmaps());
        EXPECT_EQ(gfx::WrapMode::Repeat, pattern->Wrap());
    }
    HighlightConfigController controller(*bus, patterns);
    async::Spawn(controller.Start());
    EXPECT_FALSE(config->TextureHighlights) << "nothing before the launch";
    EXPECT_EQ(nullptr, config->GetCurrentHighlightTexture());

    bus->FrameworkReadyCompletion().Complete(true);
    ASSERT_TRUE(config->TextureHighlights);
    EXPECT_EQ(patterns.size(), config->TextureHighlights->size());
    EXPECT_EQ(patterns[1].get(), config->GetCurrentHighlightTexture()) << "the default style is 1";
}

struct StyleCase {
    std::int32_t style;
    std::size_t expected;  // index of the pattern shown
};

TEST_F(HighlightConfigControllerTest, TheCurrentPatternIsTheStyleClampedToTheList) {
    std::vector<std::shared_ptr<gfx::Texture>> patterns;
    for (int i = 0; i < 3; ++i) patterns.push_back(std::make_shared<gfx::Texture>(1, 1));
    config->TextureHighlights = patterns;
    const StyleCase cases[] = {{0, 0}, {2, 2}, {3, 2}, {99, 2}, {-1, 0}};
    for (const StyleCase& c : cases) {
        config->SetSettingHighlightStyle(c.style);
        EXPECT_EQ(patterns[c.expected].get(), config->GetCurrentHighlightTexture()) << "style " << c.style;
    }
    config->TextureHighlights->clear();
    EXPECT_EQ(nullptr, config->GetCurrentHighlightTexture()) << "an empty list";
}

}  // namespace
}  // namespace hp::painting
