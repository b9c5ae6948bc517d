// The UI in the running application: pointers from SDL through the Application to a button, the frame's
// picture from the render hook, destruction at the end of the frame.
#include "platform/ui/UiHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "support/HeadlessPlatform.h"

namespace hp::ui {
namespace {

class UiHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = UiResources::Create();
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        resources = std::move(made).Value();
        host = &platform.App().Scenes().Add<UiHost>(platform.App(), *resources);
        canvas = &host->AddCanvas("Main");
        canvas->Scaler().ReferenceResolution = {270, 585};  // two pixels per unit on the 540 × 1170 window
    }
    // The host and its canvases go at the end of a frame, before the resources they draw with.
    void TearDown() override {
        if (!host) return;
        host->Destroy();
        platform.StepFrames(1);
    }

    test::HeadlessPlatform platform;
    // Made in the platform's GL context, and gone before it.
    std::unique_ptr<UiResources> resources;
    UiHost* host = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiHostTest, TapOnTheScreenClicksTheButtonUnderIt) {
    Node& node = canvas->Root().AddChild("Play");
    node.SizeDelta = {100, 50};  // centred: pixels 170..370 × 535..635
    node.AddComponent<Image>(theme::kAccent).SetShape(ImageShape::RoundedRect(theme::kRadiusButton));
    int clicks = 0;
    node.AddComponent<Button>([&] {
        ++clicks;
        node.Destroy();
    });
    platform.StepFrames(1);
    const auto picture = platform.CaptureFrame();
    EXPECT_TRUE(test::PixelNear({0xFF, 0x9B, 0x7E, 255}, test::PixelAt(picture, 540, 270, 585), 1));
    EXPECT_TRUE(test::PixelNear({255, 255, 255, 255}, test::PixelAt(picture, 540, 150, 585), 0));

    platform.Tap({200, 600});
    platform.StepFrames(1);
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(0, canvas->Root().ChildCount()) << "destroyed in the click, freed before the frame was drawn";
    const auto after = platform.CaptureFrame();
    EXPECT_TRUE(test::PixelNear({255, 255, 255, 255}, test::PixelAt(after, 540, 270, 585), 0));
}

TEST_F(UiHostTest, OnlyAFrameThatLooksDifferentIsDrawn) {
    Node& node = canvas->Root().AddChild("Badge");
    node.SizeDelta = {100, 50};
    auto& image = node.AddComponent<Image>(theme::kAccent);
    platform.StepFrames(2);
    const auto drawn = platform.App().FramesDrawn();
    platform.StepFrames(3);
    EXPECT_EQ(platform.App().FramesDrawn(), drawn) << "nothing changed: nothing drawn";

    auto picture = std::make_shared<gfx::Texture>(4, 4);
    image.SetTexture(picture);
    platform.StepFrames(2);
    EXPECT_EQ(platform.App().FramesDrawn(), drawn + 1) << "a new texture shows once";

    // New pixels in the same texture and the same quads: only the GPU content tells the frames apart.
    picture->SetPixels(std::vector<std::uint8_t>(4 * 4 * 4, 200));
    platform.StepFrames(2);
    EXPECT_EQ(platform.App().FramesDrawn(), drawn + 2);

    for (auto change : std::vector<std::function<void()>>{[&] { node.AnchoredPosition = {1, 0}; },
                                                          [&] { image.SetColor(theme::kText); },
                                                          [&] { host->AddCanvas("Overlay", 1); }}) {
        const auto before = platform.App().FramesDrawn();
        change();
        platform.StepFrames(2);
        EXPECT_EQ(platform.App().FramesDrawn(), before + 1);
    }
}

TEST_F(UiHostTest, KeyboardTextReachesTheFocusedField) {
    Node& node = canvas->Root().AddChild("Field");
    auto& field = node.AddComponent<InputField>();
    platform.StepFrames(1);
    platform.Tap({270, 585});
    platform.StepFrames(1);
    ASSERT_TRUE(field.IsEditing());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "abc");
    SDL_PushEvent(&text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&backspace);
    platform.StepFrames(1);
    EXPECT_EQ("ab", field.GetText());
}

}  // namespace
}  // namespace hp::ui
