// UiHost: puts the UI into the running game — a scene object that owns the canvases and the event
// system, feeds the Application's pointer and wheel events and the keyboard's text to the event system, updates
// the canvases every frame, and draws them from the Application's render hook (after freeing the nodes
// destroyed during the frame), lowest sort order first. A frame whose draw lists and GPU content equal those of
// the last frame drawn is not drawn again (the Application's unchanged test). Created in a scene with the Application and the
// shared UiResources, which outlive it. Main thread only.
//
//   auto& ui = app.Scenes().Add<ui::UiHost>(app, *resources);
//   ui::Canvas& main = ui.AddCanvas("MainCanvas");
//   main.Scaler().ReferenceResolution = {750, 1334};
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiResources.h"

namespace hp::ui {

class UiHost : public application::SceneObject, private application::KeyListener {
public:
    UiHost(application::Application& app, UiResources& resources);
    ~UiHost() override;

    // A new canvas over the whole window, drawn over those of a lower order.
    Canvas& AddCanvas(std::string name, int sortOrder = 0);
    const std::vector<std::unique_ptr<Canvas>>& Canvases() const { return _canvases; }
    EventSystem& Events() { return _events; }
    UiResources& Resources() { return _resources; }

    // What the last frame drew, summed over the canvases.
    DrawStats LastFrameStats() const { return _lastStats; }
    void SetClearColor(gfx::Color color) { _clearColor = color; }

    void OnCreate() override;
    void Update(float frameSeconds) override;
    void OnDestroy() override;

private:
    // Frees the frame's destroyed nodes and builds every canvas's draw list; answers whether the frame draws
    // what the last drawn one did.
    bool PrepareFrame();
    void Render();
    void Detach();
    gfx::Vector2 ScreenSize() const;
    // The keyboard's text and editing keys go to the focus.
    void OnKeyEvent(const application::KeyEvent& event) override;

    application::Application& _app;
    UiResources& _resources;
    EventSystem _events;
    std::vector<std::unique_ptr<Canvas>> _canvases;
    std::vector<gfx::Drawable> _drawables;
    std::vector<Canvas*> _ordered;
    // What the last drawn frame was made of, beyond the canvases' own lists.
    std::vector<const Canvas*> _drawnCanvases;
    gfx::Vector2 _drawnScreen;
    gfx::Color _drawnClear;
    std::uint64_t _drawnGeneration = 0;
    DrawStats _lastStats;
    gfx::Color _clearColor = theme::kBackground;
    bool _attached = false;
};

}  // namespace hp::ui
