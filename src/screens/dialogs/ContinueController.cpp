/*
 * Builds and runs the dialog for a level in progress. The controller starts loading the picture as
 * soon as it is constructed, apart from Show, which slides the window in and sets pageShowed at
 * its end. That flag together with pageHiding gates the buttons and Hide, so taps during either
 * animation do nothing. Continue and close leave at once, whereas restart and delete first open a
 * confirmation page and hide this dialog when the level system calls back.
 */
#include "screens/dialogs/ContinueController.h"

#include <utility>

#include "app/BusEvents.h"
#include "content/ThumbnailItem.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Theme.h"
#include "screens/dialogs/DialogFrame.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/tile/LevelThumbnail.h"
#include "screens/tile/TilePlaceholder.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kWindowWidth = 600;
constexpr float kPadding = theme::Spacing(5);
constexpr float kThumbTop = theme::Spacing(7);
constexpr float kThumbSize = 400;
constexpr float kButtonGap = theme::Spacing(2);
// The sum follows the rows as Build places them: picture, continue button, then the row shared by
// restart and delete. Change both together.
constexpr float kWindowHeight = kThumbTop + kThumbSize + theme::Spacing(5) + kTextButtonHeight + kButtonGap +
                                kTextButtonHeight + kPadding;
constexpr float kCloseInset = theme::Spacing(1);

// Layers are added from back to front: placeholder card and icon, picture, edge. None of the card,
// picture and edge takes raycasts.
ui::Image& BuildThumb(ui::Node& window) {
    ui::Node& thumb = Band(window, "Thumb", kThumbTop, kThumbSize);
    // Turns the full-width band into a 400 by 400 square anchored at the middle of the window's
    // top edge.
    thumb.SetAnchors({0.5f, 1}, {0.5f, 1});
    thumb.SizeDelta = {kThumbSize, kThumbSize};
    // The tiles' placeholder until the picture covers it.
    ui::Node& background = Stretched(thumb, "ThumbBackground");
    BuildPlaceholderCard(background).SetRaycastTarget(false);
    BuildPlaceholderIcon(background);
    // Starts with zero alpha, so the placeholder shows through until LoadThumbnail hands over a
    // picture, and stays visible if there is no level.
    auto& picture = Stretched(thumb, "LevelThumb").AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
    picture.SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    picture.SetRaycastTarget(false);
    // The tiles' hairline edge, so that a white picture does not melt into the white window.
    auto& edge = Stretched(thumb, "Edge").AddComponent<ui::Image>(theme::kHairline);
    edge.SetShape(ui::ImageShape::Ring(theme::kHairlineWidth, theme::kRadiusCard));
    edge.SetRaycastTarget(false);
    return picture;
}

}  // namespace

ContinueController::ContinueController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      group(parts.group),
      rectWindow(parts.rectWindow.Handle()),
      imageLevelThumb(parts.imageLevelThumb),
      gamingModel(context.Bus.GetModel<level::GamingModel>()),
      gamingSystem(context.Bus.GetSystem<level::GamingSystem>()),
      _context(context) {
    parts.buttonContinue.AddOnClick([this] { OnClickContinue(); });
    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
    parts.buttonRestart.AddOnClick([this] { OnClickRestart(); });
    parts.buttonDelete.AddOnClick([this] { OnClickDelete(); });
    // Runs in the constructor body, when the model reference, the image handle and the lease it
    // uses are already initialised.
    async::Spawn(LoadThumbnail(), "ContinueController");
}

ui::Node& ContinueController::Build(ui::Node& parent, ScreenContext& context) {
    const DialogFrame frame = BuildDialogFrame(parent, "Continue", {kWindowWidth, kWindowHeight});
    ui::Node& page = frame.Page;
    auto& group = frame.Group;
    ui::Node& window = frame.Window;
    // The window rises from the bottom edge, so it is placed from there.
    window.SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot in the middle, the kShownY used here and in the animations is the height of
    // the window's centre, not of its lower edge.
    window.Pivot = {0.5f, 0.5f};
    window.AnchoredPosition = {0, kShownY};

    ui::Image& thumb = BuildThumb(window);
    float top = kThumbTop + kThumbSize + theme::Spacing(5);
    const float width = kWindowWidth - 2 * kPadding;
    ui::Button& resume = TextButton(Box(window, "ButtonContinue", kPadding, top, {width, kTextButtonHeight}),
                                    context.Text("continue/continue"), theme::kAccent, theme::kOnAccent);
    top += kTextButtonHeight + kButtonGap;
    // Restart and delete with the gap between them span the same width as the continue button
    // above.
    const float half = (width - kButtonGap) / 2;
    ui::Button& restart = TextButton(Box(window, "ButtonRestart", kPadding, top, {half, kTextButtonHeight}),
                                     context.Text("continue/restart"), theme::kSurface, theme::kText);
    ui::Button& remove =
        TextButton(Box(window, "ButtonDelete", kPadding + half + kButtonGap, top, {half, kTextButtonHeight}),
                   context.Text("continue/delete"), theme::kSurface, theme::kText);

    ui::Button& close = IconButton(window, "ButtonClose", theme::icon::kClose, theme::kBackground);
    ui::Node& closeNode = close.GetNode();
    closeNode.SetAnchors({1, 1}, {1, 1});
    closeNode.Pivot = {1, 1};
    // The button hangs from the window's top right corner, so both offsets are negative to move it
    // inwards.
    closeNode.AnchoredPosition = {-kCloseInset, -kCloseInset};

    // The order must match the fields of Parts, where close comes before restart and remove. All
    // four are ui::Button references, so the compiler would accept a swapped pair.
    page.AddComponent<ContinueController>(context, Parts{group, window, thumb, resume, close, restart, remove});
    return page;
}

void ContinueController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Continue",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

async::Task<void> ContinueController::LoadThumbnail() {
    // The local shared pointer keeps the level's data alive across the awaits, even if the model
    // moves on to another level meanwhile.
    const std::shared_ptr<level::LevelData> level = gamingModel.CurrentLevelData;
    if (!level) co_return;
    // Ties the task to this component's lifetime before the longer wait, because the line after it
    // uses members.
    co_await async::OwnedBy(Lifetime());
    // The lease is filled into a member, so it lasts as long as the controller instead of ending
    // with this coroutine.
    ShowLevelThumbnail(imageLevelThumb, co_await LeaseLevelThumbnail(*level, _thumbnail));
}

async::Task<void> ContinueController::Show(Callbacks callback) {
    ui::Node& page = GetNode();
    ui::CanvasGroup* fade = group.Get();
    ui::Node* window = rectWindow.Get();
    // A page that is already active, or one whose group or window is gone, ignores the call, and
    // the callbacks passed with it are dropped.
    if (page.ActiveSelf() || !fade || !window) co_return;
    co_await async::OwnedBy(Lifetime());
    if (!callback.empty()) actionContinue = std::move(callback[0]);
    std::function<void()> appeared = callback.size() > 1 ? std::move(callback[1]) : nullptr;
    // Transparency and starting height are set before the page becomes active, so the window does
    // not flash at its resting place.
    fade->SetAlpha(0);
    window->AnchoredPosition.y = kEnterFromY;
    page.SetActive(true);
    tween::TweenManager& tweens = _context.Tweens;
    // Both legs together last as long as the fade: 0.1 + 0.3 = 0.4 seconds. The first goes from
    // -170 to 47.5, a quarter of the 870 units up to 700, gathering speed; the second covers the
    // rest and slows to a stop.
    auto enter =
        tweens.CreateSequence()
            .Insert(0, motion::Fade(tweens, *fade, 1, kFadeSeconds))
            .Insert(0, motion::MoveY(tweens, *window, kEnterOvershootY, kFirstLegSeconds).SetEase(tween::Ease::InQuart))
            .Insert(kFirstLegSeconds,
                    motion::MoveY(tweens, *window, kShownY, kSecondLegSeconds).SetEase(tween::Ease::OutQuart));
    co_await motion::Finished(enter);
    // Runs before pageShowed is set, so a Hide called from inside this callback would return
    // without doing anything.
    if (appeared) appeared();
    pageShowed = true;
}

async::Task<void> ContinueController::Hide(std::function<void()> callback) {
    ui::Node& page = GetNode();
    ui::CanvasGroup* fade = group.Get();
    ui::Node* window = rectWindow.Get();
    // A call that fails this check does not run its callback either, so callers that depend on the
    // callback test TakesTaps first.
    if (!page.ActiveSelf() || pageHiding || !pageShowed || !fade || !window) co_return;
    co_await async::OwnedBy(Lifetime());
    // Set before the callback runs, so that a second Hide from within it, or a tap during the way
    // out, is turned away. It is not reset, since the page is destroyed at the end.
    pageHiding = true;
    if (callback) callback();
    tween::TweenManager& tweens = _context.Tweens;
    // Mirrors the entrance: the first leg sinks by the same 217.5 units, from 700 to 482.5, and
    // the second drops to -700 while the fade finishes.
    auto leave =
        tweens.CreateSequence()
            .Insert(0, motion::Fade(tweens, *fade, 0, kFadeSeconds))
            .Insert(0, motion::MoveY(tweens, *window, kLeaveOvershootY, kFirstLegSeconds).SetEase(tween::Ease::InQuart))
            .Insert(kFirstLegSeconds,
                    motion::MoveY(tweens, *window, kLeaveToY, kSecondLegSeconds).SetEase(tween::Ease::OutQuart));
    co_await motion::Finished(leave);
    // Destroys the page this controller belongs to, so no step that uses members may follow.
    page.Destroy();
}

void ContinueController::OnClickContinue() {
    if (!TakesTaps()) return;
    if (actionContinue) actionContinue();
    // The action has already run above, so Hide gets no callback and just plays the way out.
    async::Spawn(Hide(nullptr), "ContinueController");
}

void ContinueController::OnClickRestart() {
    if (!TakesTaps()) return;
    // The confirmation and the restart finish later, when this dialog may be gone. The callbacks
    // therefore hold a handle and check it before hiding, and reach the level system by its own
    // reference instead of through `this`.
    const ui::Handle<ContinueController> self(*this);
    auto confirmed = [self, &system = gamingSystem] {
        system.RestartLevel([self] {
            if (ContinueController* dialog = self.Get()) async::Spawn(dialog->Hide(nullptr), "ContinueController");
        });
    };
    // The action travels as the first callback, the one ConfirmController::Show keeps. If the
    // player cancels there, it does not run and this dialog stays open.
    _context.Bus.SendEvent(app::ComEventShowUI{app::PageType::RestartConfirm, {std::move(confirmed)}});
}

void ContinueController::OnClickDelete() {
    if (!TakesTaps()) return;
    const ui::Handle<ContinueController> self(*this);
    // Same path as restart: confirmation, then DeleteLevel, then its callback hides this dialog if
    // it still exists.
    auto confirmed = [self, &system = gamingSystem] {
        system.DeleteLevel([self] {
            if (ContinueController* dialog = self.Get()) async::Spawn(dialog->Hide(nullptr), "ContinueController");
        });
    };
    _context.Bus.SendEvent(app::ComEventShowUI{app::PageType::DeleteConfirm, {std::move(confirmed)}});
}

void ContinueController::OnClickClose() {
    // Before the dialog is up (or once it leaves) a close would set the cleaning flag without the hide that
    // clears it, and every tile would refuse its taps from then on.
    if (!TakesTaps()) return;
    gamingModel.DataCleaning = true;
    // Hide runs this callback before the animation starts, so the level's memory is cleared while
    // the window is still leaving. It captures the system and not the dialog.
    async::Spawn(Hide([&system = gamingSystem] { system.ClearLevelMemory(true); }), "ContinueController");
}

}  // namespace hp::screens
