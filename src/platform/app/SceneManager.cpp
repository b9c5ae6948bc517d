#include "platform/app/SceneManager.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::application {

void SceneObject::Destroy() {
    HP_ASSERT(_scenes != nullptr, "add the object to a SceneManager (SceneManager::Add) before destroying it");
    _scenes->Destroy(*this);
}

SceneManager& SceneObject::Scenes() const {
    HP_ASSERT(_scenes != nullptr, "the object belongs to no scene yet; reach the manager after SceneManager::Add");
    return *_scenes;
}

SceneManager::~SceneManager() {
    // Quitting ends every object, survivors included, the newest first.
    for (auto it = _created.rbegin(); it != _created.rend(); ++it) Destroy(**it);
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) Destroy(**it);
    DestroyPending();
}

int SceneManager::AddScene(std::string name, SceneBuilder build) {
    HP_ASSERT(build != nullptr, "a scene needs a builder that adds its objects");
    _scenes.push_back({std::move(name), std::move(build)});
    return static_cast<int>(_scenes.size()) - 1;
}

void SceneManager::LoadScene(int index) {
    HP_ASSERT(index >= 0 && index < static_cast<int>(_scenes.size()), "load a scene registered with AddScene");
    _pendingLoad = index;
}

const std::string& SceneManager::SceneName(int index) const {
    HP_ASSERT(index >= 0 && index < static_cast<int>(_scenes.size()), "ask for a scene registered with AddScene");
    return _scenes[static_cast<size_t>(index)].name;
}

template <typename Callback>
void SceneManager::Call(SceneObject& object, const char* what, Callback&& callback) {
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error("{}.{} failed: {}", object.Name(), what, error.what());
    } catch (...) {
        log::Error("{}.{} failed with an unknown error", object.Name(), what);
    }
}

SceneObject& SceneManager::Add(std::unique_ptr<SceneObject> object) {
    HP_ASSERT(object != nullptr, "add an object, not an empty pointer");
    HP_ASSERT(object->_scenes == nullptr, "an object belongs to one scene manager, once");
    object->_scenes = this;
    auto& added = *object;
    _created.push_back(std::move(object));
    Call(added, "OnCreate", [&] { added.OnCreate(); });
    return added;
}

void SceneManager::Destroy(SceneObject& object) {
    HP_ASSERT(object._scenes == this, "destroy an object through the manager that owns it");
    if (object._destroyed) return;
    object._destroyed = true;
    _destroyQueue.push_back(&object);
}

void SceneManager::BeginFrame() {
    if (_pendingLoad) ApplyPendingLoad();
    // Start may add objects; they land in a fresh _created and wait for the next frame.
    auto batch = std::move(_created);
    _created.clear();
    auto first = _objects.size();
    for (auto& object : batch) _objects.push_back(std::move(object));
    for (size_t i = first; i < _objects.size(); ++i) {
        auto& object = *_objects[i];
        if (object._destroyed || object._started) continue;
        object._started = true;
        Call(object, "Start", [&] { object.Start(); });
    }
}

// New objects go to _created, so _objects keeps its size while it is walked.
void SceneManager::Update(float frameSeconds) {
    for (size_t i = 0; i < _objects.size(); ++i) {
        auto& object = *_objects[i];
        if (!object._destroyed) Call(object, "Update", [&] { object.Update(frameSeconds); });
    }
}

void SceneManager::LateUpdate(float frameSeconds) {
    for (size_t i = 0; i < _objects.size(); ++i) {
        auto& object = *_objects[i];
        if (!object._destroyed) Call(object, "LateUpdate", [&] { object.LateUpdate(frameSeconds); });
    }
}

void SceneManager::EndFrame() {
    DestroyPending();
    if (_pendingLoad) ApplyPendingLoad();
}

void SceneManager::DispatchPause(bool paused) {
    for (auto* object : Objects()) {
        if (!object->_destroyed) Call(*object, "OnApplicationPause", [&] { object->OnApplicationPause(paused); });
    }
}

void SceneManager::DispatchFocus(bool focused) {
    for (auto* object : Objects()) {
        if (!object->_destroyed) Call(*object, "OnApplicationFocus", [&] { object->OnApplicationFocus(focused); });
    }
}

void SceneManager::DispatchQuit() {
    for (auto* object : Objects()) {
        if (!object->_destroyed) Call(*object, "OnApplicationQuit", [&] { object->OnApplicationQuit(); });
    }
}

std::vector<SceneObject*> SceneManager::Objects() const {
    std::vector<SceneObject*> alive;
    for (const auto& object : _objects)
        if (!object->_destroyed) alive.push_back(object.get());
    for (const auto& object : _created)
        if (!object->_destroyed) alive.push_back(object.get());
    return alive;
}

// Every OnDestroy of the sweep runs before any object is freed, so an OnDestroy may still reach an object
// destroyed just before it.
void SceneManager::DestroyPending() {
    if (_destroyQueue.empty()) return;
    std::unordered_set<SceneObject*> destroyed;
    while (!_destroyQueue.empty()) {
        auto batch = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto* object : batch) {
            destroyed.insert(object);
            Call(*object, "OnDestroy", [&] { object->OnDestroy(); });
        }
    }
    // Freed newest first, as OnDestroy ran: a later object may hold on to an earlier one (the screens to
    // the game) until its own destructor has run.
    for (auto* list : {&_created, &_objects})
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (*it && destroyed.contains(it->get())) it->reset();
    auto gone = [](const std::unique_ptr<SceneObject>& object) { return object == nullptr; };
    std::erase_if(_objects, gone);
    std::erase_if(_created, gone);
}

void SceneManager::ApplyPendingLoad() {
    auto index = *_pendingLoad;
    _pendingLoad.reset();
    for (auto it = _created.rbegin(); it != _created.rend(); ++it)
        if (!(*it)->_survivesLoad) Destroy(**it);
    for (auto it = _objects.rbegin(); it != _objects.rend(); ++it)
        if (!(*it)->_survivesLoad) Destroy(**it);
    DestroyPending();
    _current = index;
    log::Info("scene {} loaded", _scenes[static_cast<size_t>(index)].name);
    _scenes[static_cast<size_t>(index)].build(*this);
}

}  // namespace hp::application
