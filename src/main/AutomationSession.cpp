#include "main/AutomationSession.h"

#include "app/BusEvents.h"
#include "app/PageType.h"
#include "level/GamingModel.h"
#include "main/AutomationPainter.h"
#include "painting/PaintingBoard.h"
#include "platform/async/Spawn.h"
#include "screens/shell/ShellHost.h"
#include "screens/shell/UIBaseController.h"

namespace hp::main {

namespace {

constexpr app::PageType kPages[] = {
    app::PageType::Library,  app::PageType::Daily,          app::PageType::Gallery,       app::PageType::Loading,
    app::PageType::Game,     app::PageType::Result,         app::PageType::Setting,       app::PageType::ScoreGuidance,
    app::PageType::Continue, app::PageType::RestartConfirm, app::PageType::DeleteConfirm,
};

screens::UIBaseController* ShownPage(screens::ShellHost& screens, const std::string& name) {
    for (app::PageType type : kPages) {
        if (app::PageTypeName(type) != name) continue;
        auto* page = screens.Shell().GetUIController(type);
        return page && page->GetNode().ActiveInHierarchy() ? page : nullptr;
    }
    return nullptr;
}

}  // namespace

void AutomationSession::Start(application::Application& application, screens::ShellHost& screens, app::MainBus& bus) {
    _toastSubscription = bus.RegisterEvent<app::ComEventShowToast>(
        [this](const app::ComEventShowToast& toast) { _toasts.push_back(toast.Message); });
    AutomationHooks hooks;
    // Until the launch has succeeded the splash covers every page.
    hooks.pageShown = [&screens, &bus](const std::string& page) {
        return bus.FrameworkReady().IsCompleted() && ShownPage(screens, page) != nullptr;
    };
    hooks.pageOf = [](const ui::Node& node) -> std::string {
        for (const ui::Node* at = &node; at; at = at->Parent())
            if (const auto* page = at->GetComponent<screens::UIBaseController>())
                return std::string(app::PageTypeName(page->MyPageType));
        return {};
    };
    hooks.toastsShown = [this] { return _toasts; };
    hooks.paintAll = [&screens, &bus](AutomationRunner& runner, int limit) -> async::Task<std::string> {
        auto* page = ShownPage(screens, "Game");
        auto* board = page ? page->GetNode().GetComponentInChildren<painting::PaintingBoard>() : nullptr;
        if (!board) co_return "paint-all: no level is open";
        co_return co_await PaintAll(runner, *board, bus.GetModel<level::GamingModel>(), limit);
    };
    _runner = std::make_unique<AutomationRunner>(application, screens.Ui(), std::move(hooks));
    async::Spawn(Play(), "automation");
}

void AutomationSession::Fail(application::Application& application, std::string failure) {
    _failure = std::move(failure);
    _finished = true;
    application.Quit();
}

async::Task<void> AutomationSession::Play() {
    _failure = co_await _runner->Run(std::move(_commands));
    _finished = true;
}

}  // namespace hp::main
