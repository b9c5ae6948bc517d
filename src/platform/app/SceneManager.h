// SceneManager: the scenes of the game and the objects that live in them. A scene is a named builder that
// adds its objects; the game registers a start scene and a main scene. Owned by the Application, which
// calls BeginFrame, Update, LateUpdate and EndFrame in that order every frame. Main thread only.
//
//   int start = scenes.AddScene("Start", [](SceneManager& s) { s.Add<Splash>(); });
//   int main = scenes.AddScene("Main", [](SceneManager& s) { s.Add<GameHost>(); });
//   scenes.LoadScene(start);  // takes effect at the next frame boundary
//
// Objects created during a frame start updating in the next one. Destroy and LoadScene take effect at the
// end of the frame: first the destroyed objects get OnDestroy (also objects destroyed by an OnDestroy),
// then a requested scene replaces every object not marked DontDestroyOnLoad, newest first, and builds its
// own. An exception thrown by a callback is logged with the object's name and the frame goes on, as a
// game engine does.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/SceneObject.h"

namespace hp::application {

class SceneManager {
public:
    using SceneBuilder = std::function<void(SceneManager&)>;

    SceneManager() = default;
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers a scene; answers its number (0 for the first, the start scene).
    int AddScene(std::string name, SceneBuilder build);
    // Replaces the current scene at the end of this frame (or at the next frame's start when no frame runs).
    void LoadScene(int index);
    std::optional<int> CurrentScene() const { return _current; }
    const std::string& SceneName(int index) const;

    // Takes ownership of `object`, calls its OnCreate and answers it.
    SceneObject& Add(std::unique_ptr<SceneObject> object);
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        return static_cast<T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    void Destroy(SceneObject& object);

    // The frame's steps, for the Application.
    void BeginFrame();
    void Update(float frameSeconds);
    void LateUpdate(float frameSeconds);
    void EndFrame();
    void DispatchPause(bool paused);
    void DispatchFocus(bool focused);
    void DispatchQuit();

    // Objects alive now (not destroyed), in creation order.
    std::vector<SceneObject*> Objects() const;

private:
    struct Scene {
        std::string name;
        SceneBuilder build;
    };

    template <typename Callback>
    void Call(SceneObject& object, const char* what, Callback&& callback);
    void DestroyPending();
    void ApplyPendingLoad();

    std::vector<Scene> _scenes;
    std::optional<int> _current;
    std::optional<int> _pendingLoad;
    // Updated objects, in creation order; objects created since the last BeginFrame wait in _created.
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<SceneObject>> _created;
    std::vector<SceneObject*> _destroyQueue;
};

}  // namespace hp::application
