// The splash on the test platform as the game has it: a start scene with the splash, which loads a main
// scene whose UI host shows a page of one plain colour and takes the splash over it. Time runs on the fake
// clock in 16 ms frames; taps go in as the player's would. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/ScreenClassification.h"
#include "platform/app/SceneObject.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"
#include "screens/shell/Layout.h"
#include "screens/splash/SplashController.h"
#include "support/HeadlessPlatform.h"

namespace hp::screens::test {

using namespace std::chrono_literals;

inline constexpr gfx::Color kPageColor = ui::theme::Hex(0x3366CC);

// The main scene: a UI host with one page, and the splash attached over it.
class MainSceneStandIn final : public application::SceneObject {
public:
    explicit MainSceneStandIn(application::Application& app) : SceneObject("MainSceneStandIn"), _app(app) {}

    void OnCreate() override {
        auto made = ui::UiResources::Create();
        if (!made) return;
        resources = std::move(made).Value();
        ui = &Scenes().Add<ui::UiHost>(_app, *resources);
        ui::Canvas& canvas = ui->AddCanvas("MainCanvas");
        // The game's main canvas classifies the screen; the splash takes its units from it.
        const auto size = _app.Context().GetDrawableSize();
        const app::ScreenClass screen = app::ClassifyScreen(size.width, size.height);
        const gfx::Vector2 reference{static_cast<float>(screen.ReferenceWidth),
                                     static_cast<float>(screen.ReferenceHeight)};
        canvas.Scaler().ReferenceResolution = reference;
        canvas.Scaler().MatchWidthOrHeight =
            reference.x / reference.y < static_cast<float>(size.width) / static_cast<float>(size.height) ? 1.0f : 0.0f;
        Fill(Stretched(canvas.Root(), "Page"), kPageColor);
        if (SplashController* splash = SplashController::Instance()) splash->Attach(*ui, canvas.Scaler());
    }

    std::unique_ptr<ui::UiResources> resources;
    ui::UiHost* ui = nullptr;

private:
    application::Application& _app;
};

class SplashTest : public ::testing::Test {
protected:
    explicit SplashTest(hp::test::HeadlessOptions window = {}) : _window(window) {}

    void SetUp() override {
        localization.LoadTables(std::string(HP_SOURCE_DIR) + "/assets/i18n");
        // A test that starts over ends the previous run first: there is one main loop at a time.
        platform.reset();
        mainScene = nullptr;
        platform = std::make_unique<hp::test::HeadlessPlatform>(_window);
        auto& scenes = platform->App().Scenes();
        const int start = scenes.AddScene("Start", [this](application::SceneManager& scene) {
            scene.Add<SplashController>("Hueprint", localization, 1);
        });
        scenes.AddScene("Main", [this](application::SceneManager& scene) {
            mainScene = &scene.Add<MainSceneStandIn>(platform->App());
        });
        scenes.LoadScene(start);
        platform->StepFrames(1);
        splash = SplashController::Instance();
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(mainScene, nullptr);
        ASSERT_NE(mainScene->ui, nullptr) << "no fonts for the user interface";
    }

    void Step(std::chrono::milliseconds time) {
        platform->StepFrames(std::max(static_cast<int>(time / 16ms), 1), 16ms);
    }

    // A tap on the middle of the splash's node of that name, then one frame for it to land.
    void Tap(const std::string& name) {
        ui::Node* node = splash->View()->FindByName(name);
        ASSERT_NE(node, nullptr) << name;
        platform->Tap(node->LocalToScreenPoint(node->LocalRect().Center()));
        platform->StepFrames(1);
    }

    i18n::Localization localization;
    std::unique_ptr<hp::test::HeadlessPlatform> platform;
    SplashController* splash = nullptr;
    MainSceneStandIn* mainScene = nullptr;

private:
    hp::test::HeadlessOptions _window;
};

}  // namespace hp::screens::test
