#include "screens/shell/ShellHost.h"

#include "platform/ui/Theme.h"
#include "screens/daily/DailyController.h"
#include "screens/debug/DebugPanelController.h"
#include "screens/dialogs/ConfirmController.h"
#include "screens/dialogs/ContinueController.h"
#include "screens/dialogs/ScoreGuidanceController.h"
#include "screens/dialogs/SettingController.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gaming/GamingController.h"
#include "screens/library/LibraryController.h"
#include "screens/loading/LoadingController.h"
#include "screens/result/ResultController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

ShellHost::ShellHost(application::Application& application, app::MainBus& bus,
                     std::unique_ptr<ui::UiResources> resources)
    : SceneObject("ShellHost"), _application(application), _resources(std::move(resources)), _context{bus, _tweens} {}

void ShellHost::OnCreate() {
    _ui = &Scenes().Add<ui::UiHost>(_application, *_resources);
    _ui->SetClearColor(ui::theme::kBackground);
    _canvas = &_ui->AddCanvas("MainCanvas");
    ui::Node& root = _canvas->Root();
    _canvasAdapter = &root.AddComponent<MainCanvasController>(_canvas->Scaler(), _context.Bus);

    LibraryController::Register(_pages, _context);
    DailyController::Register(_pages, _context);
    GalleryController::Register(_pages, _context);
    SettingController::Register(_pages, _context);
    ConfirmController::Register(_pages, _context);
    ContinueController::Register(_pages, _context);
    ScoreGuidanceController::Register(_pages, _context);
    ResultController::Register(_pages, _context);
    GamingController::Register(_pages, _context, *_resources, Scenes());
    LoadingController::Register(_pages, _context);

    // Back to front: the home pages, the navigation bar over them, the painting page, the dialogs, the
    // toasts, and the debug overlay over everything.
    ui::Node& shell = Stretched(root, "Shell");
    ui::Node& mainLayer = Stretched(shell, "MainLayer");
    ui::Node& navigationArea = Stretched(shell, "NavigationArea");
    navigationArea.AddComponent<SafeAreaController>(_context.Bus);
    NavigationController& navigation = NavigationController::Build(navigationArea, _context);
    ui::Node& gameLayer = Stretched(shell, "GameLayer");
    ui::Node& popupLayer = Stretched(shell, "PopupLayer");
    _toast = &ToastController::Build(shell, _context);
    _context.DebugPanel = &DebugPanelController::Build(shell, _context);
    _shell = &shell.AddComponent<UILayerController>(_context, _pages, _application, navigation, mainLayer, gameLayer,
                                                    popupLayer);
}

void ShellHost::Update(float frameSeconds) { _tweens.Tick(frameSeconds); }

}  // namespace hp::screens
