// SceneObject: the base of everything that lives in a scene and is called by the frame loop. The scene
// manager owns each object from its creation until the end of the frame in which it is destroyed; other
// code holds plain references and learns of the end through OnDestroy. Main thread only.
//
// Callbacks, in the order an object sees them:
//   OnCreate                 at once, when the object is added to the scene;
//   Start                    once, at the beginning of the first frame after its creation;
//   Update / LateUpdate      every frame from then on, each with the frame's duration in seconds;
//   OnApplicationPause/Focus whenever the application is paused or resumed, or gains or loses focus;
//   OnApplicationQuit        once, when the run ends, after the pause that ends it: no frame follows, so
//                            whatever must reach the disk is finished here, blocking;
//   OnDestroy                once, at the end of the frame in which Destroy was called or its scene was
//                            replaced. A destroyed object gets no other callback after Destroy.
#pragma once

#include <string>

namespace hp::application {

class SceneManager;

class SceneObject {
public:
    explicit SceneObject(std::string name = "SceneObject") : _name(std::move(name)) {}
    virtual ~SceneObject() = default;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }

    virtual void OnCreate() {}
    virtual void Start() {}
    virtual void Update(float /*frameSeconds*/) {}
    virtual void LateUpdate(float /*frameSeconds*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // Keeps the object alive when the scene manager loads another scene.
    void DontDestroyOnLoad() { _survivesLoad = true; }
    bool SurvivesSceneLoad() const { return _survivesLoad; }

    // Destruction waits for the end of the frame, so a callback may destroy its own object safely.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // The manager that owns this object; set when it is added.
    SceneManager& Scenes() const;

private:
    friend class SceneManager;

    std::string _name;
    SceneManager* _scenes = nullptr;
    bool _survivesLoad = false;
    bool _destroyed = false;
    bool _started = false;
};

}  // namespace hp::application
