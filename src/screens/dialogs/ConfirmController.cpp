#include "screens/dialogs/ConfirmController.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/DebugLogger.h"
#include "platform/Assert.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/dialogs/DialogFrame.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

struct ConfirmTexts {
    std::string_view glyph;
    const char* title;
    const char* message;
    const char* confirm;
};

ConfirmTexts TextsFor(app::PageType type) {
    switch (type) {
        case app::PageType::RestartConfirm:
            return {theme::icon::kRefresh, "confirm/restartTitle", "confirm/restartMessage", "confirm/restart"};
        case app::PageType::DeleteConfirm:
            return {theme::icon::kDelete, "confirm/deleteTitle", "confirm/deleteMessage", "confirm/delete"};
        default: break;
    }
    HP_ASSERT(false, "a confirmation dialog is RestartConfirm or DeleteConfirm");
    return {};
}

constexpr float kPadding = theme::Spacing(5);
constexpr float kTitleHeight = 48;
constexpr float kMessageHeight = 80;
constexpr float kButtonGap = theme::Spacing(2);
constexpr float kWindowHeight = kPadding + kDialogBadgeSize + theme::Spacing(3) + kTitleHeight + theme::Spacing(2) +
                                kMessageHeight + theme::Spacing(5) + kTextButtonHeight + kPadding;
constexpr DialogPop::Seconds kPopSeconds{.show = 0.3f, .hide = 0.25f};

}  // namespace

ConfirmController::ConfirmController(ui::Node& node, ScreenContext& context, ui::CanvasGroup& groupWindow,
                                     ui::Node& rectWindow, ui::Button& buttonConfirm, ui::Button& buttonClose)
    : UIBaseController(node), _pop(node, groupWindow, rectWindow, context.Tweens, kPopSeconds) {
    buttonConfirm.AddOnClick([this] { OnClickConfirm(); });
    buttonClose.AddOnClick([this] { OnClickClose(); });
}

ui::Node& ConfirmController::Build(ui::Node& parent, ScreenContext& context, app::PageType type) {
    const ConfirmTexts texts = TextsFor(type);
    const DialogFrame frame = BuildDialogFrame(parent, std::string(app::PageTypeName(type)), {kWindowWidth, kWindowHeight});
    ui::Node& page = frame.Page;
    auto& group = frame.Group;
    ui::Node& window = frame.Window;

    float top = kPadding;
    BuildDialogBadge(window, top, texts.glyph, theme::kIconDialog);
    top += kDialogBadgeSize + theme::Spacing(3);
    Label(Band(window, "Title", top, kTitleHeight, kPadding), context.Text(texts.title), theme::kTextTitle,
          theme::kText, true, ui::TextAnchor::MiddleCenter);
    top += kTitleHeight + theme::Spacing(2);
    auto& message = Label(Band(window, "Message", top, kMessageHeight, kPadding), context.Text(texts.message),
                          theme::kTextBody, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    message.SetWrap(true);
    top += kMessageHeight + theme::Spacing(5);

    const float buttonWidth = (kWindowWidth - 2 * kPadding - kButtonGap) / 2;
    ui::Button& cancel = TextButton(Box(window, "ButtonCancel", kPadding, top, {buttonWidth, kTextButtonHeight}),
                                    context.Text("confirm/cancel"), theme::kSurface, theme::kText);
    ui::Button& confirm = TextButton(
        Box(window, "ButtonConfirm", kPadding + buttonWidth + kButtonGap, top, {buttonWidth, kTextButtonHeight}),
        context.Text(texts.confirm), theme::kAccent, theme::kOnAccent);

    page.AddComponent<ConfirmController>(context, group, window, confirm, cancel);
    return page;
}

void ConfirmController::Register(ui::PageResources& pages, ScreenContext& context) {
    for (app::PageType type : {app::PageType::RestartConfirm, app::PageType::DeleteConfirm}) {
        pages.Register(
            "UI/" + std::string(app::PageTypeName(type)),
            [&context, type](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context, type); });
    }
}

async::Task<void> ConfirmController::Show(Callbacks callback) {
    co_await _pop.Show([&] {
        // Every opener passes the action; a page opened without one (a deep link naming it) confirms nothing.
        if (callback.empty()) {
            app::DebugLogger::LogWarning("shown without an action to confirm", "ConfirmController");
        } else {
            _callbackSuccess = std::move(callback[0]);
        }
    });
}

async::Task<void> ConfirmController::Hide(std::function<void()> callback) { co_await _pop.Hide(std::move(callback)); }

void ConfirmController::OnClickConfirm() { async::Spawn(Hide(_callbackSuccess), "ConfirmController"); }

void ConfirmController::OnClickClose() { async::Spawn(Hide(nullptr), "ConfirmController"); }

}  // namespace hp::screens
