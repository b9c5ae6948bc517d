#include "screens/dialogs/ToastController.h"

#include <cstddef>

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kHorizontalPadding = 110;
constexpr float kOneLineHeight = 80;
constexpr float kLineStep = 50;
constexpr std::size_t kCharactersPerLine = 36;

// Characters, not bytes: a UTF-8 continuation byte starts no character.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

ToastController::ToastController(ui::Node& node, ScreenContext& context, ui::Node& rectTransformToast_,
                                 ui::CanvasGroup& canvasGroupToast_, ui::Text& textToast_)
    : UIBaseController(node, false),
      rectTransformToast(rectTransformToast_.Handle()),
      canvasGroupToast(canvasGroupToast_),
      textToast(textToast_),
      _context(context) {
    _showToast = context.Bus.RegisterEvent<app::ComEventShowToast>(
        [this](const app::ComEventShowToast& event) { AddToast(event); });
    canvasGroupToast_.SetAlpha(0);
}

ToastController& ToastController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& overlay = Stretched(parent, "Toast");
    overlay.AddComponent<SafeAreaController>(context.Bus);
    ui::Node& box = overlay.AddChild("ToastBox");
    box.SetAnchors({0.5f, 0}, {0.5f, 0});
    box.Pivot = {0.5f, 0};
    box.SizeDelta = {kMaxTextWidth + kHorizontalPadding, kOneLineHeight};
    auto& group = box.AddComponent<ui::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    Shadow(box, theme::kRadiusCard);
    Fill(Stretched(box, "Background"), theme::kText, theme::kRadiusCard).SetRaycastTarget(false);
    ui::Node& textNode = Stretched(box, "ToastText");
    // A hair narrower padding than the box allows, so the widest line never wraps on a rounding.
    textNode.SetOffsetMin({kHorizontalPadding / 2 - 1, 0});
    textNode.SetOffsetMax({-(kHorizontalPadding / 2 - 1), 0});
    auto& text = Label(textNode, "", theme::kTextBody, theme::kOnAccent, false, ui::TextAnchor::MiddleCenter);
    text.SetWrap(true);
    text.SetRichText(false);
    return overlay.AddComponent<ToastController>(context, box, group, text);
}

gfx::Vector2 ToastController::BoxSize(float preferredTextWidth, std::string_view message) {
    const auto lines = static_cast<float>(CharacterCount(message) / kCharactersPerLine);
    return {preferredTextWidth + kHorizontalPadding, lines * kLineStep + kOneLineHeight};
}

void ToastController::AddToast(const app::ComEventShowToast& event) {
    _toastQueue.push_back(event);
    async::Spawn(ShowToast(), "ShowToast");
}

async::Task<void> ToastController::ShowToast() {
    if (_showing) co_return;
    co_await async::OwnedBy(Lifetime());
    _showing = true;
    while (!_toastQueue.empty()) {
        ui::Node* box = rectTransformToast.Get();
        ui::CanvasGroup* group = canvasGroupToast.Get();
        ui::Text* text = textToast.Get();
        if (!box || !group || !text) break;
        const app::ComEventShowToast toast = std::move(_toastQueue.front());
        _toastQueue.pop_front();
        // Measured at the widest the text may run, then the box is fitted to the lines it makes.
        box->SizeDelta = {kMaxTextWidth + kHorizontalPadding, kOneLineHeight};
        text->SetText(toast.Message);
        box->SizeDelta = BoxSize(text->PreferredWidth(), toast.Message);
        box->AnchoredPosition.y = static_cast<float>(startPosY);
        tween::TweenManager& tweens = _context.Tweens;
        auto appear =
            tweens.CreateSequence()
                .Append(motion::MoveY(tweens, *box, static_cast<float>(endPosY), 0.5f).SetEase(tween::Ease::OutCubic))
                .Join(motion::Fade(tweens, *group, 1, 0.5f));
        co_await motion::Finished(appear);
        auto disappear = tweens.CreateSequence().AppendInterval(3).Append(motion::Fade(tweens, *group, 0, 0.3f));
        co_await motion::Finished(disappear);
    }
    _showing = false;
}

}  // namespace hp::screens
