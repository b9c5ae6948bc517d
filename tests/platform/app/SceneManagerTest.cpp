#include "platform/app/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace hp::application {
namespace {

using Journal = std::vector<std::string>;

// Writes every callback it gets as "name.Callback" into a shared journal; hooks let a test act inside one.
class Probe : public SceneObject {
public:
    Probe(std::string name, Journal& journal) : SceneObject(std::move(name)), _journal(journal) {}

    void OnCreate() override { Note("OnCreate"); }
    void Start() override { Note("Start"); }
    void Update(float frameSeconds) override {
        Note("Update");
        lastFrameSeconds = frameSeconds;
        if (onUpdate) onUpdate();
    }
    void LateUpdate(float) override { Note("LateUpdate"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy();
    }

    std::function<void()> onUpdate;
    std::function<void()> onDestroy;
    float lastFrameSeconds = -1;

private:
    void Note(const char* what) { _journal.push_back(Name() + "." + what); }
    Journal& _journal;
};

// One frame as the Application runs it.
void Frame(SceneManager& scenes, float frameSeconds = 0.016f) {
    scenes.BeginFrame();
    scenes.Update(frameSeconds);
    scenes.LateUpdate(frameSeconds);
    scenes.EndFrame();
}

TEST(SceneManagerTest, ObjectsStartOnTheFrameAfterTheirCreationThenUpdateBeforeLateUpdate) {
    Journal journal;
    SceneManager scenes;
    auto& a = scenes.Add<Probe>("a", journal);
    EXPECT_EQ(Journal({"a.OnCreate"}), journal);

    journal.clear();
    a.onUpdate = [&] {
        if (scenes.Objects().size() == 1) scenes.Add<Probe>("b", journal);
    };
    Frame(scenes, 0.25f);
    EXPECT_EQ(Journal({"a.Start", "a.Update", "b.OnCreate", "a.LateUpdate"}), journal);
    EXPECT_EQ(0.25f, a.lastFrameSeconds);

    journal.clear();
    Frame(scenes);
    EXPECT_EQ(Journal({"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}), journal);
}

TEST(SceneManagerTest, DestroyWaitsForTheEndOfTheFrameAndCallsOnDestroyOnce) {
    Journal journal;
    SceneManager scenes;
    auto& a = scenes.Add<Probe>("a", journal);
    auto& b = scenes.Add<Probe>("b", journal);
    Frame(scenes);

    journal.clear();
    a.onUpdate = [&] {
        b.Destroy();
        b.Destroy();
        a.Destroy();
    };
    Frame(scenes);
    // a finishes its own Update; neither gets a LateUpdate; both end when the frame does, in the order of
    // their Destroy calls.
    EXPECT_EQ(Journal({"a.Update", "b.OnDestroy", "a.OnDestroy"}), journal);
    EXPECT_TRUE(scenes.Objects().empty());

    journal.clear();
    Frame(scenes);
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST(SceneManagerTest, AnObjectDestroyedByAnOnDestroyEndsInTheSameFrame) {
    Journal journal;
    SceneManager scenes;
    auto& parent = scenes.Add<Probe>("parent", journal);
    auto& child = scenes.Add<Probe>("child", journal);
    parent.onDestroy = [&] { child.Destroy(); };
    Frame(scenes);

    journal.clear();
    parent.Destroy();
    scenes.EndFrame();
    EXPECT_EQ(Journal({"parent.OnDestroy", "child.OnDestroy"}), journal);
    EXPECT_TRUE(scenes.Objects().empty());
}

TEST(SceneManagerTest, AnObjectCreatedAndDestroyedInOneFrameNeverUpdates) {
    Journal journal;
    SceneManager scenes;
    auto& a = scenes.Add<Probe>("a", journal);
    a.Destroy();
    Frame(scenes);
    EXPECT_EQ(Journal({"a.OnCreate", "a.OnDestroy"}), journal);
}

TEST(SceneManagerTest, LoadingASceneKeepsOnlyTheSurvivors) {
    Journal journal;
    SceneManager scenes;
    Probe* splash = nullptr;
    int mainScene = -1;
    int start = scenes.AddScene("Start", [&](SceneManager& s) {
        auto& object = s.Add<Probe>("splash", journal);
        object.DontDestroyOnLoad();
        object.onUpdate = [&] { s.LoadScene(mainScene); };
        splash = &object;
        s.Add<Probe>("startCamera", journal);
    });
    mainScene = scenes.AddScene("Main", [&](SceneManager& s) { s.Add<Probe>("shell", journal); });
    EXPECT_EQ(0, start);
    EXPECT_EQ(1, mainScene);

    scenes.LoadScene(start);
    EXPECT_FALSE(scenes.CurrentScene().has_value());
    Frame(scenes);  // builds the start scene, whose splash asks for the main scene at once
    EXPECT_EQ(std::optional<int>(mainScene), scenes.CurrentScene());
    EXPECT_EQ(Journal({"splash.OnCreate", "startCamera.OnCreate", "splash.Start", "startCamera.Start", "splash.Update",
                       "startCamera.Update", "splash.LateUpdate", "startCamera.LateUpdate", "startCamera.OnDestroy",
                       "shell.OnCreate"}),
              journal);

    journal.clear();
    splash->onUpdate = nullptr;
    Frame(scenes);
    // The splash was started once and goes on updating in front of the main scene's objects.
    EXPECT_EQ(Journal({"shell.Start", "splash.Update", "shell.Update", "splash.LateUpdate", "shell.LateUpdate"}),
              journal);

    journal.clear();
    scenes.LoadScene(mainScene);
    scenes.EndFrame();
    EXPECT_EQ(Journal({"shell.OnDestroy", "shell.OnCreate"}), journal);
}

TEST(SceneManagerTest, ALoadReplacesTheNewestObjectsFirst) {
    Journal journal;
    SceneManager scenes;
    int empty = scenes.AddScene("Empty", [](SceneManager&) {});
    scenes.Add<Probe>("old", journal);
    Frame(scenes);
    scenes.Add<Probe>("young", journal);

    journal.clear();
    scenes.LoadScene(empty);
    scenes.EndFrame();
    EXPECT_EQ(Journal({"young.OnDestroy", "old.OnDestroy"}), journal);
}

TEST(SceneManagerTest, PauseAndFocusReachEveryLiveObjectInCreationOrder) {
    Journal journal;
    SceneManager scenes;
    scenes.Add<Probe>("a", journal);
    Frame(scenes);
    scenes.Add<Probe>("b", journal);  // created, not yet started
    scenes.Add<Probe>("gone", journal).Destroy();

    journal.clear();
    scenes.DispatchFocus(false);
    scenes.DispatchPause(true);
    scenes.DispatchPause(false);
    scenes.DispatchFocus(true);
    EXPECT_EQ(Journal({"a.Focus(false)", "b.Focus(false)", "a.Pause(true)", "b.Pause(true)", "a.Pause(false)",
                       "b.Pause(false)", "a.Focus(true)", "b.Focus(true)"}),
              journal);
}

TEST(SceneManagerTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    test::LogCapture log;
    Journal journal;
    SceneManager scenes;
    auto& broken = scenes.Add<Probe>("broken", journal);
    scenes.Add<Probe>("next", journal);
    broken.onUpdate = [] { throw std::runtime_error("no texture"); };
    Frame(scenes);
    EXPECT_TRUE(log.Contains("broken.Update failed: no texture")) << log.Joined();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "next.Update"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "broken.LateUpdate"), journal.end());
}

TEST(SceneManagerTest, QuittingEndsEveryObjectIncludingSurvivors) {
    Journal journal;
    {
        SceneManager scenes;
        scenes.Add<Probe>("survivor", journal).DontDestroyOnLoad();
        Frame(scenes);
        scenes.Add<Probe>("fresh", journal);
        journal.clear();
    }
    EXPECT_EQ(Journal({"fresh.OnDestroy", "survivor.OnDestroy"}), journal);
}

// A later object may use an earlier one until its own destructor has run (the screens hold the game), so
// objects are freed newest first, on a scene load as when quitting.
TEST(SceneManagerTest, ObjectsAreFreedNewestFirst) {
    struct Freed : SceneObject {
        Freed(std::string name, Journal& journal) : SceneObject(name), journal(journal) {}
        ~Freed() override { journal.push_back(Name() + ".freed"); }
        Journal& journal;
    };
    Journal journal;
    {
        SceneManager scenes;
        int empty = scenes.AddScene("Empty", [](SceneManager&) {});
        scenes.Add<Freed>("game", journal);
        scenes.Add<Freed>("screens", journal);
        Frame(scenes);
        scenes.LoadScene(empty);
        scenes.EndFrame();
        EXPECT_EQ(Journal({"screens.freed", "game.freed"}), journal);

        journal.clear();
        scenes.Add<Freed>("first", journal);
        Frame(scenes);
        scenes.Add<Freed>("second", journal);
    }
    EXPECT_EQ(Journal({"second.freed", "first.freed"}), journal);
}

}  // namespace
}  // namespace hp::application
