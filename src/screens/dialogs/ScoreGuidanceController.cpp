/*
 * Lays out the rating prompt and runs it from the tap on a star to its closing. Build creates the
 * nodes and hands them to the controller as Parts; the constructor wires the buttons. A tap on a
 * star records the score and spawns StarAnimation, which lights the stars, waits, may open the
 * store page and then calls Hide, while the close button calls Hide directly. Both showing and
 * hiding go through the DialogPop, whose state decides whether a tap on a star counts.
 */
#include "screens/dialogs/ScoreGuidanceController.h"

#include <chrono>
#include <string>
#include <utility>

#include "analytics/EventTracker.h"
#include "app/AppUtil.h"
#include "app/DebugLogger.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Theme.h"
#include "screens/dialogs/DialogFrame.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr const char* kLogName = "ScoreGuidanceController";
constexpr float kWindowWidth = 600;
constexpr float kPadding = theme::Spacing(5);
constexpr float kTitleHeight = 48;
constexpr float kMessageHeight = 72;
constexpr float kStarSize = 88;
constexpr float kStarGlyph = 72;
// The sum of the same steps by which Build moves `top`, plus the star row and the bottom padding.
// A height or gap changed in one place has to change in the other, or the row no longer ends one
// padding above the window's edge.
constexpr float kWindowHeight = kPadding + kDialogBadgeSize + theme::Spacing(3) + kTitleHeight + theme::Spacing(1) +
                                kMessageHeight + theme::Spacing(3) + kStarSize + kPadding;
// A star not chosen is a faint secondary grey; the lit star over it is the accent, faded in.
constexpr gfx::Color kStarEmpty{theme::kTextSecondary.r, theme::kTextSecondary.g, theme::kTextSecondary.b, 0.3f};
// Alpha 0 hides the lit star; StarAnimation raises only the alpha, so these colour channels are
// the final ones.
constexpr gfx::Color kStarLit{theme::kAccent.r, theme::kAccent.g, theme::kAccent.b, 0};

}  // namespace

ScoreGuidanceController::ScoreGuidanceController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      _context(context),
      _pop(node, parts.groupWindow, parts.rectWindow, context.Tweens, kPopSeconds) {
    for (int k = 0; k < kStars; ++k) {
        // The position becomes a number of stars: the first button reports 1, the last 5.
        parts.buttonStars[k]->AddOnClick([this, k] { OnClickStar(k + 1); });
        // Kept as a handle because StarAnimation looks the stars up later and skips one that is
        // gone.
        imageStars[k] = ui::Handle<ui::Text>(*parts.imageStars[k]);
        parts.imageStars[k]->SetColor(kStarLit);
    }
    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
}

ui::Node& ScoreGuidanceController::Build(ui::Node& parent, ScreenContext& context) {
    const DialogFrame frame = BuildDialogFrame(parent, "ScoreGuidance", {kWindowWidth, kWindowHeight});
    ui::Node& page = frame.Page;
    auto& group = frame.Group;
    ui::Node& window = frame.Window;

    float top = kPadding;
    BuildDialogBadge(window, top, theme::icon::kStar, theme::kIconDialog + 8);
    top += kDialogBadgeSize + theme::Spacing(3);
    Label(Band(window, "Title", top, kTitleHeight, kPadding), context.Text("rating/title"), theme::kTextTitle,
          theme::kText, true, ui::TextAnchor::MiddleCenter);
    top += kTitleHeight + theme::Spacing(1);
    auto& message = Label(Band(window, "Message", top, kMessageHeight, kPadding), context.Text("rating/message"),
                          theme::kTextBody, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    message.SetWrap(true);
    top += kMessageHeight + theme::Spacing(3);

    ui::Node& row = Band(window, "Stars", top, kStarSize, kPadding);
    std::array<ui::Button*, kStars> buttons{};
    std::array<ui::Text*, kStars> lit{};
    // The row inside the paddings is cut into five equal slots and each star is centred in its
    // own, so star k starts at step * k + (step - 88) / 2.
    const float step = (kWindowWidth - 2 * kPadding) / kStars;
    for (int k = 0; k < kStars; ++k) {
        // Every star has the same name: the automation counts them in reading order ("Star 0" is the first).
        ui::Node& star = Box(row, "Star", step * static_cast<float>(k) + (step - kStarSize) / 2, 0, {kStarSize, kStarSize});
        auto& button = star.AddComponent<ui::Button>();
        button.SetTargetGraphic(&HitArea(star));
        Icon(Stretched(star, "Empty"), theme::icon::kStar, kStarGlyph, kStarEmpty);
        lit[k] = &Icon(Stretched(star, "Lit"), theme::icon::kStar, kStarGlyph, kStarLit);
        buttons[k] = &button;
    }

    ui::Button& close = IconButton(window, "ButtonClose", theme::icon::kClose, theme::kBackground);
    ui::Node& closeNode = close.GetNode();
    // Anchors and pivot all name the window's top right corner, so the negative offsets move the
    // button inwards from it.
    closeNode.SetAnchors({1, 1}, {1, 1});
    closeNode.Pivot = {1, 1};
    closeNode.AnchoredPosition = {-theme::Spacing(1), -theme::Spacing(1)};

    page.AddComponent<ScoreGuidanceController>(context, Parts{group, window, buttons, close, lit});
    return page;
}

void ScoreGuidanceController::Register(ui::PageResources& pages, ScreenContext& context) {
    // The builder keeps a reference to `context`, which therefore has to outlive the registration.
    pages.Register("UI/ScoreGuidance",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

async::Task<void> ScoreGuidanceController::Show(Callbacks callback) {
    co_await _pop.Show([&] {
        // Stored inside the pop's `first`, so a Show that the pop turns down leaves the stored
        // action as it was. The capture by reference holds because `callback` lives in this
        // coroutine's frame until the await ends.
        if (!callback.empty()) callbackSuccess = std::move(callback[0]);
    });
}

async::Task<void> ScoreGuidanceController::Hide(std::function<void()> callback) {
    co_await _pop.Hide([this, &callback] {
        // Runs only when the pop accepts the hide, so a refused Hide reports nothing. Closing
        // without a star reports "later", "no" and a score of 0.
        analytics::EventTracker::ShowScoreGuidance(isStarClicked ? "click" : "later", goStore ? "yes" : "no", score,
                                                   "score_guide");
        if (callback) callback();
    });
}

void ScoreGuidanceController::OnClickStar(std::int32_t index) {
    // Before the prompt is up its hide would do nothing, and the choice would leave it open for good.
    if (isStarClicked || !_pop.Shown() || _pop.Hiding()) return;
    // Set before the coroutine is spawned, so a second tap during the animation changes neither
    // the score nor the stars.
    isStarClicked = true;
    score = index;
    async::Spawn(StarAnimation(index), kLogName);
}

async::Task<void> ScoreGuidanceController::StarAnimation(std::int32_t index) {
    // The page may be destroyed during the wait below, so the controller is reached through this
    // handle afterwards and not through `this`.
    const ui::Handle<ScoreGuidanceController> self(*this);
    tween::TweenManager& tweens = _context.Tweens;
    for (std::int32_t k = 1; k <= index && k <= kStars; ++k) {
        if (ui::Text* star = imageStars[static_cast<std::size_t>(k - 1)].Get()) {
            gfx::Color lit = star->Color();
            lit.a = 1;
            // Each star starts 0.1 s after the one before it: the third waits 0.2 s and is fully
            // lit at 0.4 s.
            motion::Tint(tweens, *star, lit, kStarFadeSeconds).SetDelay(kStarStaggerSeconds * static_cast<float>(k - 1));
        }
    }
    // The wait outlasts the last fade by 400 ms. With 3 stars the fades end at 400 ms and the wait
    // at 800 ms; with 5 stars, at 600 ms and 1000 ms.
    co_await async::Delay(std::chrono::milliseconds(index * 100 + 500));
    ScoreGuidanceController* prompt = self.Get();
    if (!prompt) co_return;
    if (index == kStars) {
        const app::AppServices& services = _context.Bus.Services();
        if (services.native.storePage && services.build) {
            prompt->goStore = app::AppUtil::GoToStore(*services.native.storePage, *services.build);
        } else {
            // goStore stays false here and the prompt still closes below.
            app::DebugLogger::LogError("no store page to open", kLogName);
        }
    }
    // Hide takes its callback by value, so it works on a copy of the stored action.
    co_await prompt->Hide(prompt->callbackSuccess);
}

void ScoreGuidanceController::OnClickClose() {
    if (isStarClicked) return;
    // With no callback the opener's action is not run, and the stored one is simply dropped with
    // the prompt.
    async::Spawn(Hide(nullptr), kLogName);
}

}  // namespace hp::screens
