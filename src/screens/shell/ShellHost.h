// ShellHost: puts the screens into the main scene. At its creation it adds the UI host with the main
// canvas, classifies the screen through the canvas's adapter (which the launch waits for), registers the
// page resources, and builds the shell: the main layer with the home pages, the navigation bar, the game
// layer, the popup layer, the toast overlay and the debug overlay over all of them, and it hands files dropped on the window to the
// picture flow. Every frame it runs the screens'
// animations. It owns what the screens share — the UI resources, the page resources, the tween manager —
// for the life of the main scene. Created by the GameHost with the Application and the bus, which
// outlive it; main thread only.
#pragma once

#include <memory>

#include "app/MainBus.h"
#include "platform/app/Application.h"
#include "platform/app/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"
#include "screens/dialogs/ToastController.h"
#include "screens/make/PictureFlow.h"
#include "screens/make/PictureLevelMaker.h"
#include "screens/shell/MainCanvasController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UILayerController.h"

namespace hp::screens {

class ShellHost final : public application::SceneObject {
public:
    // Without a `maker` levels are made by the bus's LevelMaker (tests hand their own).
    ShellHost(application::Application& application, app::MainBus& bus, std::unique_ptr<ui::UiResources> resources,
              std::unique_ptr<PictureLevelMaker> maker = nullptr);

    void OnCreate() override;
    void Update(float frameSeconds) override;
    void OnDestroy() override;

    // From this object's creation on.
    ui::UiHost& Ui() const { return *_ui; }
    ui::Canvas& MainCanvas() const { return *_canvas; }
    UILayerController& Shell() const { return *_shell; }
    ToastController& Toast() const { return *_toast; }
    MainCanvasController& CanvasAdapter() const { return *_canvasAdapter; }
    PictureFlow& Pictures() const { return *_pictures; }
    // Whether a picture dropped on the window now opens its preview: over a home page, the picker or the
    // preview, not over a level or a dialog.
    bool TakesPictureDrop() const;

    ui::PageResources& Pages() { return _pages; }
    tween::TweenManager& Tweens() { return _tweens; }
    ScreenContext& Context() { return _context; }

private:
    application::Application& _application;
    std::unique_ptr<ui::UiResources> _resources;
    tween::TweenManager _tweens;
    ui::PageResources _pages;
    ScreenContext _context;
    std::unique_ptr<PictureLevelMaker> _maker;
    std::unique_ptr<PictureFlow> _pictures;
    ui::UiHost* _ui = nullptr;
    ui::Canvas* _canvas = nullptr;
    MainCanvasController* _canvasAdapter = nullptr;
    UILayerController* _shell = nullptr;
    ToastController* _toast = nullptr;
};

}  // namespace hp::screens
