// StartSceneLoader: the start scene's object that loads the main scene at its start, the way the splash
// screen does once it lives in the start scene. Main thread only.
#pragma once

#include "platform/app/SceneManager.h"
#include "platform/app/SceneObject.h"

namespace hp::main {

class StartSceneLoader final : public application::SceneObject {
public:
    explicit StartSceneLoader(int mainScene) : SceneObject("StartSceneLoader"), _mainScene(mainScene) {}

    void Start() override { Scenes().LoadScene(_mainScene); }

private:
    int _mainScene;
};

}  // namespace hp::main
