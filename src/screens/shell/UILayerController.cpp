#include "screens/shell/UILayerController.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "platform/Assert.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/async/WhenAll.h"
#include "platform/ui/Node.h"

namespace hp::screens {

using app::PageType;

namespace {

bool IsHomePage(PageType type) {
    return type == PageType::Library || type == PageType::Daily || type == PageType::Gallery;
}

}  // namespace

UILayerController::UILayerController(ui::Node& node, ScreenContext& context, ui::PageResources& pages,
                                     application::Application& application, NavigationController& navigation,
                                     ui::Node& mainLayer_, ui::Node& gameLayer_, ui::Node& popupLayer_)
    : Component(node),
      navigationController(navigation),
      mainLayer(mainLayer_.Handle()),
      gameLayer(gameLayer_.Handle()),
      popupLayer(popupLayer_.Handle()),
      _context(context),
      _pages(pages),
      _application(application) {
    app::MainBus& bus = context.Bus;
    _subscriptions.push_back(bus.RegisterEvent<app::ComEventShowUI>(
        [this](const app::ComEventShowUI& event) { OnShowUI(event.PageType, event.OnCompleted); }));
    _subscriptions.push_back(bus.RegisterEvent<app::ComEventHideUI>([this](const app::ComEventHideUI& event) {
        async::Spawn(HideUI(event.PageType, event.OnCompleted, 0), "HideUI");
    }));
    _subscriptions.push_back(
        bus.RegisterEvent<app::ComEventShowMainPage>([this](const app::ComEventShowMainPage&) { OnShowMainPage(); }));
    _subscriptions.push_back(
        bus.RegisterEvent<app::ComEventHideMainPage>([this](const app::ComEventHideMainPage&) { OnHideMainPage(); }));
    _subscriptions.push_back(
        bus.RegisterEvent<app::ComEventDeepLinkShowUI>([this](const app::ComEventDeepLinkShowUI& event) {
            async::Spawn(DeepLinkShowUI(event.PageType), "DeepLink");
        }));
    _subscriptions.push_back(bus.RegisterEvent<app::ComEventCloseAllPopup>(
        [this](const app::ComEventCloseAllPopup&) { async::Spawn(TaskCloseAllPopup(), "CloseAllPopup"); }));
    async::Spawn(StartShell(), "UILayerController");
}

app::AppModel& UILayerController::AppModel() {
    if (!_appModel) _appModel = &_context.Bus.GetModel<app::AppModel>();
    return *_appModel;
}

async::Task<void> UILayerController::StartShell() {
    co_await async::OwnedBy(Lifetime());
    // All three home pages exist from the start; only the library is shown.
    static constexpr std::pair<PageType, bool> kHomePages[] = {
        {PageType::Library, true}, {PageType::Daily, false}, {PageType::Gallery, false}};
    for (const auto& [type, shown] : kHomePages) {
        ui::Node* layer = mainLayer.Get();
        if (!layer) co_return;
        co_await ShowUI(type, *layer, {}, shown, 0);
    }
    co_await _context.Bus.FrameworkReady();
    if (NavigationController* bar = navigationController.Get()) bar->SelectButton(PageType::Library);
    AppModel().CurrentPageType = PageType::Library;
    _started = true;
}

UIBaseController* UILayerController::GetUIController(PageType pageType) {
    UIBaseController* controller = UIControllerDict[pageType].Get();
    if (!controller || controller->GetNode().IsDestroyed()) return nullptr;
    return controller;
}

async::Task<ui::Node*> UILayerController::LoadPageResource(std::string uiName, ui::Node& parent) {
    co_return co_await _pages.Load(std::move(uiName), parent);
}

async::Task<void> UILayerController::ShowUI(PageType target, ui::Node& content, Callbacks onCompleted, bool needShow,
                                            std::int32_t type) {
    // The waiters for the same page are woken even when this layer has gone meanwhile.
    const std::weak_ptr<const void> life = Lifetime();
    if (!GetUIController(target)) {
        if (auto loading = _loading.find(target); loading != _loading.end()) {
            const auto first = loading->second;
            co_await *first;
        } else {
            const auto loaded = std::make_shared<async::Completion<>>();
            _loading[target] = loaded;
            std::exception_ptr failure;
            ui::Node* page = nullptr;
            try {
                page = co_await LoadPageResource("UI/" + std::string(app::PageTypeName(target)), content);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!life.expired()) {
                _loading.erase(target);
                if (page) {
                    auto* controller = page->GetComponent<UIBaseController>();
                    HP_ASSERT(controller != nullptr,
                              "a page resource's root needs a UIBaseController; add the page's controller to it");
                    controller->MyPageType = target;
                    UIControllerDict[target] = ui::Handle<UIBaseController>(*controller);
                }
            }
            // Waiters for the same page go on with the registry as it now stands.
            loaded->Complete();
            if (failure) std::rethrow_exception(failure);
        }
        co_await async::OwnedBy(life);
    }
    UIBaseController* controller = GetUIController(target);
    if (!controller || !needShow) co_return;
    if (type != 0) {
        co_await controller->Show(type);
    } else {
        co_await controller->Show(std::move(onCompleted));
    }
}

async::Task<void> UILayerController::HideUI(PageType target, std::function<void()> onCompleted, std::int32_t type) {
    UIBaseController* controller = GetUIController(target);
    if (!controller) co_return;
    if (type == 0) {
        co_await controller->Hide(std::move(onCompleted));
    } else {
        co_await controller->Hide(type);
    }
}

async::Task<void> UILayerController::SwitchHomePage(PageType target) {
    app::AppModel& appModel = AppModel();
    if (_lockSwitchHomePage || appModel.CurrentPageType == target) co_return;
    co_await async::OwnedBy(Lifetime());
    _lockSwitchHomePage = true;
    const PageType current = appModel.CurrentPageType;
    std::vector<async::Task<void>> switching;
    if (ui::Node* layer = mainLayer.Get(); layer && IsHomePage(target))
        switching.push_back(ShowUI(target, *layer, {}, true, 0));
    if (IsHomePage(current)) switching.push_back(HideUI(current, {}, 0));
    if (NavigationController* bar = navigationController.Get()) bar->SelectButton(target);
    appModel.CurrentPageType = target;
    // A page that fails to build must not leave the switch locked for good.
    std::exception_ptr failure;
    try {
        co_await async::WhenAll(std::move(switching));
    } catch (...) {
        failure = std::current_exception();
    }
    _lockSwitchHomePage = false;
    if (failure) std::rethrow_exception(failure);
}

void UILayerController::OnShowUI(PageType pageType, Callbacks onCompleted) {
    if (IsHomePage(pageType)) {
        async::Spawn(SwitchHomePage(pageType), "SwitchHomePage");
        return;
    }
    const ui::NodeHandle& layer = pageType == PageType::Game ? gameLayer : popupLayer;
    if (ui::Node* content = layer.Get())
        async::Spawn(ShowUI(pageType, *content, std::move(onCompleted), true, 0), "ShowUI");
}

void UILayerController::OnShowMainPage() {
    const PageType current = AppModel().CurrentPageType;
    if (ui::Node* layer = mainLayer.Get(); layer && IsHomePage(current))
        async::Spawn(ShowUI(current, *layer, {}, true, 0), "ShowMainPage");
    if (NavigationController* bar = navigationController.Get()) async::Spawn(bar->Show(Callbacks{}), "Navigation");
    CheckScoreGuidance();
}

void UILayerController::OnHideMainPage() {
    const PageType current = AppModel().CurrentPageType;
    if (IsHomePage(current)) async::Spawn(HideUI(current, {}, 0), "HideMainPage");
    if (NavigationController* bar = navigationController.Get())
        async::Spawn(bar->Hide(std::function<void()>{}), "Navigation");
}

void UILayerController::CheckScoreGuidance() {
    app::AppModel& appModel = AppModel();
    const auto& config = _context.Bus.GetModel<app::ConfigModel>();
    if (appModel.IsShowedScoreGuidance() ||
        appModel.CurrentFinishLevelCount.Get() != config.ScoreGuidanceTriggerProgress || appModel.InShowedScoreThisTime)
        return;
    appModel.InShowedScoreThisTime = true;
    _context.Bus.SendEvent(
        app::ComEventShowUI{PageType::ScoreGuidance, {[&appModel] { appModel.SetIsShowedScoreGuidance(true); }}});
}

async::Task<void> UILayerController::DeepLinkShowUI(PageType pageType) {
    co_await async::OwnedBy(Lifetime());
    async::Spawn(TaskCloseAllPopup(), "CloseAllPopup");
    co_await async::Delay(std::chrono::milliseconds(500));
    OnShowUI(pageType, {});
}

async::Task<void> UILayerController::TaskCloseAllPopup() {
    for (auto& [type, entry] : UIControllerDict) {
        if (IsHomePage(type) || type == PageType::Game) continue;
        UIBaseController* page = entry.Get();
        if (page && !page->GetNode().IsDestroyed()) async::Spawn(page->Hide(std::function<void()>{}), "ClosePopup");
    }
    co_return;
}

ui::Node* UILayerController::TopChild(const ui::NodeHandle& layer) {
    ui::Node* node = layer.Get();
    if (!node) return nullptr;
    for (int i = node->ChildCount() - 1; i >= 0; --i)
        if (!node->Child(i).IsDestroyed()) return &node->Child(i);
    return nullptr;
}

void UILayerController::TryBack() {
    if (_exiting) return;
    for (const ui::NodeHandle* layer : {&popupLayer, &gameLayer}) {
        if (ui::Node* top = TopChild(*layer)) {
            if (auto* page = top->GetComponent<UIBaseController>()) page->Back();
            return;
        }
    }
    if (AppModel().CurrentPageType == PageType::Library) {
        _context.Bus.SendEvent(app::ComEventShowToast{_context.Text("toast/backToExit"), 0});
        async::Spawn(WaitExitGame(), "WaitExitGame");
        return;
    }
    async::Spawn(SwitchHomePage(PageType::Library), "SwitchHomePage");
}

async::Task<void> UILayerController::WaitExitGame() {
    co_await async::OwnedBy(Lifetime());
    // The press that started the wait belongs to this frame; the second one must come in a later frame.
    co_await async::NextFrame();
    float timer = 3;
    while (timer > 0) {
        if (_application.BackPressedThisFrame()) {
            _exiting = true;
            _application.Quit();
            co_return;
        }
        timer -= _context.Bus.Services().clock->FrameDelta();
        co_await async::NextFrame();
    }
}

void UILayerController::Update(float /*frameSeconds*/) {
    if (_application.BackPressedThisFrame()) TryBack();
}

}  // namespace hp::screens
