#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/Spawn.h"
#include "support/HeadlessPlatform.h"

namespace hp::application {
namespace {

using namespace std::chrono_literals;
using Journal = std::vector<std::string>;

class Probe : public SceneObject {
public:
    explicit Probe(Journal& journal) : SceneObject("probe"), _journal(journal) {}
    void Start() override { _journal.push_back("Start"); }
    void Update(float frameSeconds) override {
        _journal.push_back("Update " + std::to_string(int(frameSeconds * 1000 + 0.5f)) + "ms");
        if (onUpdate) onUpdate();
    }
    void LateUpdate(float) override { _journal.push_back("LateUpdate"); }
    void OnApplicationPause(bool paused) override { _journal.push_back(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { _journal.push_back(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { _journal.push_back("Quit"); }
    void OnDestroy() override { _journal.push_back("OnDestroy"); }
    std::function<void()> onUpdate;

private:
    Journal& _journal;
};

class Recorder : public PointerListener {
public:
    explicit Recorder(Journal& journal) : _journal(journal) {}
    void OnPointerEvent(const PointerEvent& event) override {
        static const char* phases[] = {"Down", "Move", "Up", "Cancel"};
        _journal.push_back(std::string("pointer ") + std::to_string(event.id) + " " + phases[int(event.phase)] + " " +
                           std::to_string(std::lround(event.position.x)) + "," +
                           std::to_string(std::lround(event.position.y)));
    }

private:
    Journal& _journal;
};

async::Task<void> ResumeEachFrame(Journal& journal, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await async::NextFrame();
        journal.push_back("coroutine");
    }
}

TEST(ApplicationTest, AFrameRunsInputCoroutinesUpdatesRenderAndThenDestruction) {
    Journal journal;  // outlives the platform, whose objects write to it when they go
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    Recorder recorder(journal);
    app.Pointers().AddListener(recorder);
    app.SetRenderHook([&] { journal.push_back("render"); });
    auto& probe = app.Scenes().Add<Probe>(journal);
    async::Spawn(ResumeEachFrame(journal, 2), "probe coroutine");

    platform.Tap({10, 20});
    app.InjectPointer({5, PointerPhase::Move, {1, 2}, {0, 1}, 0.5});
    platform.StepFrames(1, 20ms);
    // The first frame has no duration yet: it is measured from one frame start to the next.
    EXPECT_EQ((Journal{"Start", "pointer 0 Down 10,20", "pointer 0 Up 10,20", "pointer 5 Move 1,2", "coroutine",
                       "Update 0ms", "LateUpdate", "render"}),
              journal);

    journal.clear();
    probe.onUpdate = [&] { probe.Destroy(); };
    platform.StepFrames(1, 33ms);
    EXPECT_EQ((Journal{"coroutine", "Update 33ms", "render", "OnDestroy"}), journal);
    EXPECT_EQ(2u, app.FrameCount());
    app.Pointers().RemoveListener(recorder);
}

TEST(ApplicationTest, AFrameThatWouldLookLikeTheLastIsNeitherDrawnNorSwappedUntilARedrawIsAsked) {
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    int renders = 0;
    bool unchanged = true;
    app.SetRenderHook([&] { ++renders; });
    app.SetUnchangedTest([&] { return unchanged; });

    platform.StepFrames(3);
    EXPECT_EQ(renders, 1) << "the first frame draws, whatever the test says; the ones like it do not";
    EXPECT_FALSE(app.LastFrameDrawn());
    EXPECT_EQ(app.FrameCount(), 3u) << "a frame that draws nothing still runs";

    unchanged = false;
    platform.StepFrames(2);
    EXPECT_EQ(renders, 3);
    unchanged = true;
    app.RequestRedraw();
    platform.StepFrames(2);
    EXPECT_EQ(renders, 4) << "an asked redraw draws once";

    const auto pixels = platform.CaptureFrame();
    EXPECT_EQ(renders, 5) << "a capture draws the frame it reads";
    EXPECT_FALSE(pixels.empty());
    platform.Minimise();
    platform.StepFrames(1);
    platform.Restore();
    platform.StepFrames(2);
    EXPECT_EQ(renders, 6) << "coming back from a pause draws again: the screen may have lost its pixels";
    EXPECT_EQ(app.FramesDrawn(), 6u);
}

TEST(ApplicationTest, APostFromAWorkerWakesAnIdleWaitOnTheEventQueue) {
    test::HeadlessPlatform platform;
    platform.StepFrames(1);
    std::thread worker([&] { platform.Loop().Post([] {}); });
    worker.join();
    // Without the wake-up this would sleep the whole 10 s and answer 0.
    EXPECT_EQ(SDL_WaitEventTimeout(nullptr, 10'000), 1);
    platform.StepFrames(1);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
        << "the frame takes the wake-up off the queue";
}

TEST(ApplicationTest, MinimisingOrGoingToTheBackgroundPausesEverythingButDestruction) {
    Journal journal;  // outlives the platform, whose objects write to it when they go
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    app.SetRenderHook([&] { journal.push_back("render"); });
    auto& probe = app.Scenes().Add<Probe>(journal);
    platform.StepFrames(1);
    journal.clear();

    platform.Minimise();
    platform.SendAppEvent(SDL_APP_WILLENTERBACKGROUND);
    platform.StepFrames(1);
    EXPECT_TRUE(app.IsPaused());
    probe.Destroy();
    platform.StepFrames(3);
    // One pause for both reasons; no updates, frames or renders while paused; the destroy still lands.
    EXPECT_EQ((Journal{"Pause(true)", "OnDestroy"}), journal);
    EXPECT_EQ(1u, app.FrameCount());

    app.Scenes().Add<Probe>(journal);
    journal.clear();
    platform.Restore();
    platform.StepFrames(1);
    EXPECT_TRUE(app.IsPaused()) << "still in the background";
    platform.SendAppEvent(SDL_APP_DIDENTERFOREGROUND);
    platform.StepFrames(1);
    EXPECT_FALSE(app.IsPaused());
    // The paused time does not count as a frame's duration.
    EXPECT_EQ((Journal{"Start", "Pause(false)", "Update 0ms", "LateUpdate", "render"}), journal);
    journal.clear();
    platform.StepFrames(1, 25ms);
    EXPECT_EQ((Journal{"Update 25ms", "LateUpdate", "render"}), journal);
    EXPECT_EQ(3u, app.FrameCount());
}

TEST(ApplicationTest, FocusChangesReachTheSceneOnceAndEndHeldPointers) {
    Journal journal;  // outlives the platform, whose objects write to it when they go
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    Recorder recorder(journal);
    app.Pointers().AddListener(recorder);
    app.Scenes().Add<Probe>(journal).onUpdate = [] {};
    platform.StepFrames(1);
    EXPECT_TRUE(app.IsFocused()) << "a headless window counts as focused";
    journal.clear();

    platform.FingerDown(77, {100, 100});
    platform.LoseFocus();
    platform.LoseFocus();
    platform.FingerUp(77, {100, 100});  // the release the system would have kept from us
    platform.StepFrames(1);
    platform.GainFocus();
    platform.StepFrames(1);
    EXPECT_EQ((Journal{"pointer 0 Down 100,100", "pointer 0 Cancel 100,100", "Focus(false)", "Update 16ms",
                       "LateUpdate", "Focus(true)", "Update 16ms", "LateUpdate"}),
              journal);
    app.Pointers().RemoveListener(recorder);
}

TEST(ApplicationTest, EscapeAndTheAndroidBackKeyReachTheBackHandlerForOneFrame) {
    Journal journal;  // outlives the platform, whose objects write to it when they go
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    int handled = 0;
    app.SetBackHandler([&] { ++handled; });
    std::vector<bool> seenInUpdate;
    app.Scenes().Add<Probe>(journal).onUpdate = [&] { seenInUpdate.push_back(app.BackPressedThisFrame()); };

    platform.StepFrames(1);
    platform.PressBack();
    platform.StepFrames(1);
    platform.StepFrames(1);
    platform.PressKey(SDLK_AC_BACK);
    platform.StepFrames(1);
    platform.PressKey(SDLK_SPACE);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_ESCAPE;
    repeat.key.repeat = 1;
    app.InjectEvent(repeat);
    platform.StepFrames(1);

    EXPECT_EQ(2, handled);
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false}), seenInUpdate);
}

TEST(ApplicationTest, QuitEndsTheRunAfterTheCurrentFrame) {
    Journal journal;  // outlives the platform, whose objects write to it when they go
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    auto& probe = app.Scenes().Add<Probe>(journal);
    int updates = 0;
    probe.onUpdate = [&] {
        if (++updates == 3) app.Quit();
    };
    EXPECT_EQ(3u, app.Run(100));
    EXPECT_FALSE(app.RunFrame());
}

TEST(ApplicationTest, ClosingTheWindowQuitsBeforeTheNextFrameIsDrawn) {
    test::HeadlessPlatform platform;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    platform.App().InjectEvent(quit);
    EXPECT_EQ(0u, platform.App().Run(100));
    EXPECT_TRUE(platform.App().QuitRequested());
}

// Whatever ends the run, the scene objects get the pause they save on, then the quit, where they finish
// their writes; once, however often the run is asked to end afterwards.
TEST(ApplicationTest, EveryWayOfQuittingPausesAndThenQuitsTheSceneOnce) {
    struct Case {
        const char* name;
        std::function<void(test::HeadlessPlatform&)> quit;
        bool minimisedBefore;
    };
    auto event = [](std::uint32_t type) {
        return [type](test::HeadlessPlatform& platform) {
            SDL_Event quit{};
            quit.type = type;
            platform.App().InjectEvent(quit);
        };
    };
    const std::vector<Case> cases{
        {"SDL_QUIT, also what SIGINT and SIGTERM become", event(SDL_QUIT), false},
        {"the system ending the app", event(SDL_APP_TERMINATING), false},
        {"the window closed", [](test::HeadlessPlatform& p) { p.SendWindowEvent(SDL_WINDOWEVENT_CLOSE); }, false},
        {"the game quitting", [](test::HeadlessPlatform& p) { p.App().Quit(); }, false},
        {"SDL_QUIT while minimised", event(SDL_QUIT), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        test::HeadlessPlatform platform;
        auto& app = platform.App();
        app.Scenes().Add<Probe>(journal);
        platform.StepFrames(1);
        if (c.minimisedBefore) {
            platform.Minimise();
            platform.StepFrames(1);
        }
        journal.clear();
        c.quit(platform);
        EXPECT_FALSE(app.RunFrame());
        EXPECT_FALSE(app.RunFrame());
        app.FinishRun();
        EXPECT_EQ(c.minimisedBefore ? Journal{"Quit"} : (Journal{"Pause(true)", "Quit"}), journal);
    }
}

TEST(ApplicationTest, ARunEndedByItsFrameLimitQuitsWhenFinished) {
    Journal journal;
    test::HeadlessPlatform platform;
    auto& app = platform.App();
    app.Scenes().Add<Probe>(journal);
    EXPECT_EQ(2u, app.Run(2));
    EXPECT_EQ(0, std::count(journal.begin(), journal.end(), "Quit")) << "the run is not finished yet";
    journal.clear();
    app.FinishRun();
    EXPECT_EQ((Journal{"Pause(true)", "Quit"}), journal);
}

TEST(ApplicationTest, RunDrawsTheAskedNumberOfFramesInTheClearColour) {
    test::HeadlessPlatform platform({64, 128, ""});
    auto& app = platform.App();
    app.Display().SetTargetFrameRate(240);
    EXPECT_EQ(12u, app.Run(12));
    EXPECT_EQ(12u, app.FrameCount());

    auto pixels = platform.CaptureFrame();
    ASSERT_EQ(64u * 128u * 4u, pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(255, pixels[i]) << "byte " << i;

    app.SetClearColor({1, 0, 0, 1});
    pixels = platform.CaptureFrame();
    EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0, 255}),
              std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4));
}

}  // namespace
}  // namespace hp::application
