/*
 * Ties an automation run to the game's screens. Start subscribes to toasts, fills the runner's
 * hooks with lambdas that look into the shell's layers and the page controllers, then creates the
 * runner and spawns Play. Play hands over the commands and keeps the outcome in _failure and
 * _finished; Fail sets the same two fields without playing anything. The hooks hold references to
 * the session, the shell host and the bus, so all three must outlive the run.
 */
#include "main/AutomationSession.h"

#include "app/BusEvents.h"
#include "app/PageType.h"
#include "level/GamingModel.h"
#include "main/AutomationPainter.h"
#include "painting/PaintingBoard.h"
#include "platform/async/Spawn.h"
#include "screens/daily/DailyController.h"
#include "screens/dialogs/ConfirmController.h"
#include "screens/dialogs/ContinueController.h"
#include "screens/dialogs/ScoreGuidanceController.h"
#include "screens/dialogs/SettingController.h"
#include "screens/gallery/GalleryController.h"
#include "screens/gallery/GallerySwitcherController.h"
#include "screens/gaming/GamingController.h"
#include "screens/library/CategoryItemController.h"
#include "screens/library/LibraryController.h"
#include "screens/loading/LoadingController.h"
#include "screens/make/MakingController.h"
#include "screens/make/PickerController.h"
#include "screens/make/PreviewController.h"
#include "screens/result/ResultController.h"
#include "screens/shell/ShellHost.h"
#include "screens/shell/UIBaseController.h"
#include "screens/splash/SplashController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::main {

namespace {

// Where the page on top was at the last look.
struct PageAtRest {
    // Only compared with the current page's address and never dereferenced, so it does no harm if
    // that page has since been destroyed.
    const screens::UIBaseController* page = nullptr;
    ui::Rect rect;
};

// The page types that can count as being on top. TopPage looks straight through a type that is not
// listed, so wait-page would never see such a page as shown.
constexpr app::PageType kPages[] = {
    app::PageType::Library,        app::PageType::Daily,         app::PageType::Gallery,
    app::PageType::Loading,        app::PageType::Game,          app::PageType::Result,
    app::PageType::Setting,        app::PageType::ScoreGuidance, app::PageType::Continue,
    app::PageType::RestartConfirm, app::PageType::DeleteConfirm, app::PageType::PicturePicker,
    app::PageType::PicturePreview, app::PageType::PictureMaking,
};

// The page controller on this very node, or null if the node has none, is destroyed or inactive,
// or carries a type outside kPages.
screens::UIBaseController* PageOf(const ui::Node& node) {
    auto* page = node.GetComponent<screens::UIBaseController>();
    if (!page || node.IsDestroyed() || !node.ActiveInHierarchy()) return nullptr;
    for (app::PageType type : kPages)
        if (page->MyPageType == type) return page;
    return nullptr;
}

// Whether a page that has its own notion of being fully shown has got there; until then it ignores some
// taps (the painting page's close until its deferred start has run, the result page's buttons until its
// picture is ready).
bool Ready(const screens::UIBaseController& page) {
    // The first class that matches decides. Pages differ in what they report: some have
    // PageShowed, the library, daily and gallery pages have Started, and the result and picker
    // pages must also have their content.
    if (const auto* gaming = dynamic_cast<const screens::GamingController*>(&page)) return gaming->PageShowed();
    if (const auto* loading = dynamic_cast<const screens::LoadingController*>(&page)) return loading->PageShowed();
    if (const auto* result = dynamic_cast<const screens::ResultController*>(&page))
        return result->PageShowed() && result->ResultLoadCompleted();
    if (const auto* confirm = dynamic_cast<const screens::ConfirmController*>(&page)) return confirm->PageShowed();
    if (const auto* setting = dynamic_cast<const screens::SettingController*>(&page)) return setting->PageShowed();
    if (const auto* library = dynamic_cast<const screens::LibraryController*>(&page)) return library->Started();
    if (const auto* daily = dynamic_cast<const screens::DailyController*>(&page)) return daily->Started();
    if (const auto* gallery = dynamic_cast<const screens::GalleryController*>(&page)) return gallery->Started();
    if (const auto* resume = dynamic_cast<const screens::ContinueController*>(&page)) return resume->PageShowed();
    if (const auto* rating = dynamic_cast<const screens::ScoreGuidanceController*>(&page)) return rating->PageShowed();
    if (const auto* picker = dynamic_cast<const screens::PickerController*>(&page))
        return picker->PageShowed() && picker->Listed();
    if (const auto* preview = dynamic_cast<const screens::PreviewController*>(&page)) return preview->PageShowed();
    if (const auto* making = dynamic_cast<const screens::MakingController*>(&page)) return making->PageShowed();
    // A page of another class has no such state to ask, so its rest and its opacity alone decide.
    return true;
}

// The page a player sees on top: the last live page of the highest layer that has one.
screens::UIBaseController* TopPage(screens::ShellHost& screens) {
    screens::UILayerController& shell = screens.Shell();
    // Highest layer first, so an open popup wins over the painting page, and that one over the
    // main pages. A layer whose handle gives no node is skipped.
    for (const ui::NodeHandle* layer : {&shell.popupLayer, &shell.gameLayer, &shell.mainLayer}) {
        const ui::Node* node = layer->Get();
        if (!node) continue;
        // Backwards, because later children lie over earlier ones. Only direct children of the
        // layer are looked at.
        for (int i = node->ChildCount() - 1; i >= 0; --i)
            if (auto* page = PageOf(node->Child(i))) return page;
    }
    return nullptr;
}

}  // namespace

void AutomationSession::Start(application::Application& application, screens::ShellHost& screens, app::MainBus& bus) {
    // Subscribed before the runner exists, so toasts shown before its first command count as well.
    // Only append to this list: the runner remembers how far into it expect-toast has got, and
    // removing entries would shift that position.
    _toastSubscription = bus.RegisterEvent<app::ComEventShowToast>(
        [this](const app::ComEventShowToast& toast) { _toasts.push_back(toast.Message); });
    AutomationHooks hooks;
    // A page shows once the splash has gone (some time after the launch succeeded), no other page lies over
    // it, it is ready, and it has come to rest: fully opaque, and where it was in the frame before.
    hooks.pageShown = [&screens, &bus, last = std::make_shared<PageAtRest>()](const std::string& name) {
        if (!bus.FrameworkReady().IsCompleted() || screens::SplashController::Instance()) return false;
        screens::UIBaseController* page = TopPage(screens);
        // Forgetting the last look here means that a page which was covered for a while must be
        // seen at rest twice again. The memory sits behind a shared pointer so that this const
        // lambda can change it and copies of the hook share it.
        if (!page || app::PageTypeName(page->MyPageType) != name) {
            *last = {};
            return false;
        }
        const ui::Node& node = page->GetNode();
        const ui::Rect rect = node.CanvasRect();
        // Must be worked out before the new look overwrites the old one. With one look per frame,
        // a page sliding through X = 300, 120, 0, 0 is still only at the fourth look; even a page
        // that never moves needs two.
        const bool still = last->page == page && last->rect.X == rect.X && last->rect.Y == rect.Y &&
                           last->rect.Width == rect.Width && last->rect.Height == rect.Height;
        *last = {page, rect};
        return still && DrawnAlpha(node) >= 1 && Ready(*page);
    };
    hooks.pageOf = [](const ui::Node& node) -> std::string {
        // Starts at the node itself, so the nearest page above wins. Unlike PageOf, this takes
        // pages of any type and inactive ones too.
        for (const ui::Node* at = &node; at; at = at->Parent())
            if (const auto* page = at->GetComponent<screens::UIBaseController>())
                return std::string(app::PageTypeName(page->MyPageType));
        return {};
    };
    hooks.detailsOf = [](const ui::Node& node) {
        // Starts as JSON null and becomes an object with the first member written, so a node with
        // nothing to tell answers null as the hook promises.
        nlohmann::json details;
        // A tile that has no level bound yet adds no "level" member.
        if (const auto* tile = node.GetComponent<screens::LevelItemController>(); tile && tile->BoundLevel())
            details["level"] = tile->BoundLevel()->LevelUuid.value_or("");
        if (const auto* tab = node.GetComponent<screens::CategoryItemController>())
            details["selected"] = tab->Selected();
        if (const auto* tab = node.GetComponent<screens::GallerySwitcherController>())
            details["selected"] = tab->Selected();
        return details;
    };
    // Hands out a copy, so toasts that arrive later do not change a list the caller is still
    // reading.
    hooks.toastsShown = [this] { return _toasts; };
    // This lambda is a coroutine: its captures live in the lambda object, not in the coroutine's
    // frame, so the hook must stay alive until the task has finished. The runner keeps it in its
    // hooks.
    hooks.paintAll = [&screens, &bus](AutomationRunner& runner, int limit) -> async::Task<std::string> {
        auto* page = TopPage(screens);
        // Only the page on top counts: with a popup over the painting page this answers that no
        // level is open, since taps would land on the popup.
        if (page && page->MyPageType != app::PageType::Game) page = nullptr;
        auto* board = page ? page->GetNode().GetComponentInChildren<painting::PaintingBoard>() : nullptr;
        if (!board) co_return "paint-all: no level is open";
        co_return co_await PaintAll(runner, *board, bus.GetModel<level::GamingModel>(), limit);
    };
    // Has to come before the spawn, because Play uses _runner. The hooks are moved in, so nothing
    // may be added to them afterwards.
    _runner = std::make_unique<AutomationRunner>(application, screens.Ui(), std::move(hooks));
    async::Spawn(Play(), "automation");
}

// Ends the session with an error without going through the runner. The outcome is stored before
// the application is asked to quit, so it is there for whoever looks after the quit.
void AutomationSession::Fail(application::Application& application, std::string failure) {
    _failure = std::move(failure);
    _finished = true;
    application.Quit();
}

async::Task<void> AutomationSession::Play() {
    // Moves the commands out, so a session can play them only once. An empty _failure means that
    // every command passed. No Quit is needed here, as Run asks for it itself.
    _failure = co_await _runner->Run(std::move(_commands));
    // Set after _failure, so once this is true the result is final.
    _finished = true;
}

}  // namespace hp::main
