/*
 * Shows a level being made and drives the making itself. Build lays out the page and the
 * constructor keeps handles to the parts that change; the first Update takes the flow's pending
 * request and starts Make. The maker's reports go into a shared atomic, which every later Update
 * reads to move the bar and the percentage. Make ends by handing the level to the flow or by
 * hiding the page, while a cancel or the page's destruction asks the maker to stop.
 */
#include "screens/make/MakingController.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Theme.h"
#include "screens/make/MakeParts.h"
#include "screens/make/PreviewController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr const char* kLogName = "MakingController";
constexpr float kGap = theme::Spacing(4);
constexpr float kLabelHeight = 48;
constexpr gfx::Vector2 kBarSize{480, 16};
constexpr gfx::Vector2 kCancelSize{480, kTextButtonHeight};
// Build steps through the same heights and gaps with its running y, so a change to one needs the
// other.
constexpr float kBlockHeight = kLabelHeight + theme::Spacing(2) + kBarSize.y + kGap + kCancelSize.y;

}  // namespace

MakingController::MakingController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts)
    : UIBaseController(node),
      _context(context),
      _slide(node, context),
      _flow(flow),
      _picture(parts.picture),
      _percent(parts.percent),
      _fill(parts.fill.Handle()),
      _buttonCancel(parts.buttonCancel) {
    // The full width has to be read before the next line empties the bar.
    _fillWidth = parts.fill.SizeDelta.x;
    parts.fill.SizeDelta.x = 0;
    parts.buttonCancel.AddOnClick([this] { OnClickCancel(); });
    // The request is only looked at here; the first Update takes it. Without a preview the picture
    // keeps the zero alpha Build gave it, so no blank white square appears.
    if (const auto& request = flow.Pending(); request && request->preview) {
        parts.picture.SetTexture(request->preview);
        parts.picture.SetColor({1, 1, 1, 1});
    }
}

ui::Node& MakingController::Build(ui::Node& parent, ScreenContext& context) {
    HP_ASSERT(context.Pictures != nullptr, "the making page needs the shell's PictureFlow in its ScreenContext");
    ui::Node& page = Stretched(parent, "PictureMaking");
    Fill(Stretched(page, "Background"), theme::kBackground);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    Label(Band(safe, "Title", 0, kMakeTopBarHeight), context.Text("make/making"), theme::kTextTitle, theme::kText, true,
          ui::TextAnchor::MiddleCenter);

    // The picture stays where the preview showed it; the progress takes the detail control's place.
    const float height = safe.Size().y;
    const float width = safe.Size().x;
    const float blockTop = height - kMakeMargin - kBlockHeight;
    const float areaTop = kMakeTopBarHeight + theme::Spacing(2);
    const float areaHeight = blockTop - kGap - areaTop;
    // The largest square that fits both ways, never negative on a tiny screen. With a width of
    // 1080 and an area 800 high, the margins leave 984, so the side is 800 and the card starts at
    // x 140.
    const float side = std::max(0.0f, std::min(width - 2 * kMakeMargin, areaHeight));
    ui::Node& card = Box(safe, "Preview", (width - side) / 2, areaTop + (areaHeight - side) / 2, {side, side});
    Shadow(card, theme::kRadiusCard);
    Fill(card, theme::kSurface, theme::kRadiusCard).SetRaycastTarget(false);
    auto& picture = Stretched(card, "Picture").AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
    picture.SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    picture.SetRaycastTarget(false);

    ui::Node& block = Band(safe, "Status", blockTop, kBlockHeight);
    float y = 0;
    ui::Text& percent = Label(Band(block, "Percent", y, kLabelHeight), "0 %", theme::kTextSubtitle,
                              theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    y += kLabelHeight + theme::Spacing(2);
    ui::Node& bar = Box(block, "Progress", (width - kBarSize.x) / 2, y, kBarSize);
    Fill(bar, theme::kHairline).SetShape(ui::ImageShape::Circle());
    // Built at full size because the constructor takes the bar's full width from this node.
    ui::Node& fill = Box(bar, "ProgressFill", 0, 0, kBarSize);
    Fill(fill, theme::kAccent).SetShape(ui::ImageShape::Circle());
    y += kBarSize.y + kGap;
    ui::Button& cancel = TextButton(Box(block, "ButtonCancel", (width - kCancelSize.x) / 2, y, kCancelSize),
                                    context.Text("make/cancel"), theme::kSurface, theme::kText);

    page.AddComponent<MakingController>(context, *context.Pictures, Parts{picture, percent, fill, cancel});
    return page;
}

void MakingController::Register(ui::PageResources& pages, ScreenContext& context) {
    // The builder holds the context by reference, so the context must outlive the registered
    // pages.
    pages.Register("UI/PictureMaking",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

void MakingController::Update(float frameSeconds) {
    // The flag is set whether or not a request is waiting, so a making starts at most once per
    // page.
    if (!_started) {
        _started = true;
        if (auto request = _flow.TakePending()) async::Spawn(Lifetime(), Make(std::move(*request)), kLogName);
    }
    // Eases toward what was reported and never past it, so the bar is smooth and honest.
    const float target = std::clamp(_reported->load(), 0.0f, 1.0f);
    // At 60 frames per second each frame closes a tenth of the gap: toward 0.5 the bar goes 0,
    // 0.05, 0.095. The cap at 1 keeps a long frame from overshooting; 0.25 s would otherwise give
    // a share of 1.5.
    _shown += (target - _shown) * std::min(1.0f, kCatchUpPerSecond * frameSeconds);
    // Easing alone only creeps closer, and the rounding down below would hold the text at 99 %.
    if (target - _shown < 0.001f) _shown = target;
    // At half way the fill is 240 of 480 wide; at 1 % it would be 4.8, so it stays at its height
    // of 16.
    if (ui::Node* fill = _fill.Get()) {
        // A pill narrower than it is high would not be round; it starts as a dot.
        fill->SizeDelta.x = std::max(fill->SizeDelta.y, _fillWidth * _shown);
    }
    if (ui::Text* percent = _percent.Get())
        percent->SetText(std::to_string(static_cast<int>(std::floor(_shown * 100))) + " %");
}

async::Task<void> MakingController::Make(PictureFlow::Request request) {
    co_await async::OwnedBy(Lifetime());
    // Captures the shared atomic and not the page, so a report that comes after the page is gone
    // still writes to live memory.
    std::function<void(float)> progress = [reported = _reported](float fraction) {
        // Reports can arrive from more than one step; the bar only moves on.
        float seen = reported->load();
        // A failed exchange reloads the seen value. If 0.6 lands while another report tries to
        // replace 0.4 with 0.5, that one then sees 0.6 and gives up.
        while (fraction > seen && !reported->compare_exchange_weak(seen, fraction)) {
        }
    };
    // The task is made in its own statement: GCC 12 destroys what is built inside a co_await twice.
    auto making = _flow.Maker().Make(request.picture, request.detail, std::move(progress), _stop.get_token());
    auto made = co_await std::move(making);
    // The page is already leaving, as after a cancel, so a level that was finished anyway is not
    // opened and no second Hide starts.
    if (_slide.Hiding()) co_return;
    if (made) {
        _reported->store(1);
        _flow.Made(std::move(made).Value());
        co_return;
    }
    // The player asked for a cancel, so it is not reported. Any other error reaches the flow
    // before the page begins to slide away.
    if (made.Error().code != levelgen::PictureProblem::Cancelled) _flow.MakingFailed(made.Error());
    async::Spawn(Hide(nullptr), kLogName);
}

// Only the first callback is used, and an empty list is allowed.
async::Task<void> MakingController::Show(Callbacks callback) {
    // Each task is made in its own statement: GCC 12 destroys what is built inside a co_await twice.
    std::function<void()> shown = callback.empty() ? nullptr : std::move(callback.front());
    auto slide = _slide.Show(std::move(shown));
    co_await std::move(slide);
}

async::Task<void> MakingController::Hide(std::function<void()> callback) {
    auto slide = _slide.Hide(nullptr, std::move(callback));
    co_await std::move(slide);
}

void MakingController::OnClickCancel() {
    // Taps and Back are ignored until the page is in place and once it is leaving, so Hide is not
    // started twice from here.
    if (!_slide.Shown() || _slide.Hiding()) return;
    _stop.request_stop();
    async::Spawn(Hide(nullptr), kLogName);
}

// Covers a page destroyed without a cancel; after one, a second stop request does nothing.
void MakingController::OnDestroy() { _stop.request_stop(); }

}  // namespace hp::screens
