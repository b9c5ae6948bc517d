#include "screens/shell/ShellHost.h"

#include "platform/native/PicturesDirectory.h"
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
#include "screens/make/GameLevelMaker.h"
#include "screens/make/MakingController.h"
#include "screens/make/PickerController.h"
#include "screens/make/PreviewController.h"
#include "screens/result/ResultController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace {

// The player's pictures folder, or the home folder when it is not there.
std::filesystem::path StartFolder() {
    const std::optional<std::filesystem::path> pictures = native::PicturesDirectory();
    if (!pictures) return "/";
    std::error_code error;
    if (std::filesystem::is_directory(*pictures, error)) return *pictures;
    return pictures->has_parent_path() ? pictures->parent_path() : std::filesystem::path("/");
}

bool IsLivePage(const ui::Node& node) {
    return !node.IsDestroyed() && node.ActiveInHierarchy() && node.GetComponent<UIBaseController>() != nullptr;
}

// The page on top of a layer, or null when it shows none.
const UIBaseController* TopPageOf(const ui::NodeHandle& layer) {
    const ui::Node* node = layer.Get();
    if (!node) return nullptr;
    for (int i = node->ChildCount() - 1; i >= 0; --i)
        if (IsLivePage(node->Child(i))) return node->Child(i).GetComponent<UIBaseController>();
    return nullptr;
}

}  // namespace

ShellHost::ShellHost(application::Application& application, app::MainBus& bus,
                     std::unique_ptr<ui::UiResources> resources, std::unique_ptr<PictureLevelMaker> maker)
    : SceneObject("ShellHost"),
      _application(application),
      _resources(std::move(resources)),
      _context{bus, _tweens},
      _maker(std::move(maker)) {}

void ShellHost::OnCreate() {
    _ui = &Scenes().Add<ui::UiHost>(_application, *_resources);
    _ui->SetClearColor(ui::theme::kBackground);
    _canvas = &_ui->AddCanvas("MainCanvas");
    ui::Node& root = _canvas->Root();
    _canvasAdapter = &root.AddComponent<MainCanvasController>(_canvas->Scaler(), _context.Bus);
    if (!_maker) _maker = std::make_unique<GameLevelMaker>(_context.Bus);
    _pictures = std::make_unique<PictureFlow>(_context.Bus, *_maker, StartFolder());
    _context.Pictures = _pictures.get();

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
    PickerController::Register(_pages, _context);
    PreviewController::Register(_pages, _context);
    MakingController::Register(_pages, _context);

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
    _application.SetDropHandler([this](const std::string& path) {
        if (TakesPictureDrop()) _pictures->OpenPicture(path);
    });
}

bool ShellHost::TakesPictureDrop() const {
    if (!_shell || !_context.Bus.FrameworkReady().IsCompleted()) return false;
    if (TopPageOf(_shell->gameLayer)) return false;
    const UIBaseController* popup = TopPageOf(_shell->popupLayer);
    return !popup || popup->MyPageType == app::PageType::PicturePicker ||
           popup->MyPageType == app::PageType::PicturePreview;
}

void ShellHost::OnDestroy() { _application.SetDropHandler(nullptr); }

void ShellHost::Update(float frameSeconds) { _tweens.Tick(frameSeconds); }

}  // namespace hp::screens
