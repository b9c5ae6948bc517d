/*
 * Shows the chosen picture as a level at one of three details and starts the making of it.
 * ShowFile runs LoadPicture, which keeps the picture in _source and goes on to MakePreview;
 * SelectDetail runs only MakePreview again on the kept picture. Supersede comes before each new
 * run, and also when a problem is shown or the page hides: it stops the old work and raises
 * _generation, which the coroutines compare after each answer from the maker. SetBusy,
 * SetStartable and ShowProblem turn the state into what is seen, and they depend on _shown and
 * _problem being set before they are called.
 */
#include "screens/make/PreviewController.h"

#include <algorithm>

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"
#include "platform/ui/Theme.h"
#include "screens/make/BusyRing.h"
#include "screens/make/MakeParts.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"
#include "screens/tile/TilePlaceholder.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr const char* kLogName = "PreviewController";
constexpr float kTrackHeight = 80;
constexpr float kTrackWidth = 600;
constexpr float kTabInset = 6;
constexpr gfx::Vector2 kStartSize{480, kTextButtonHeight};
constexpr float kGap = theme::Spacing(4);
constexpr float kProblemArt = 160;
constexpr float kProblemTitleHeight = 48;
constexpr float kProblemMessageHeight = 120;
constexpr gfx::Color kProblemArtColor = theme::Hex(0xFF9B7E, 0.16f);

struct PicturePart {
    ui::Image& picture;
    ui::CanvasGroup& group;
    ui::CanvasGroup& busy;
};

// The card the preview lies on, with the placeholder under it and the busy ring over it.
PicturePart BuildPicture(ui::Node& parent, ScreenContext& context, float top, float side) {
    ui::Node& card = Box(parent, "Preview", (parent.Size().x - side) / 2, top, {side, side});
    Shadow(card, theme::kRadiusCard);
    ui::Node& placeholder = Stretched(card, "Placeholder");
    BuildPlaceholderCard(placeholder).SetRaycastTarget(false);
    BuildPlaceholderIcon(placeholder);
    ui::Node& shown = Stretched(card, "Picture");
    auto& group = shown.AddComponent<ui::CanvasGroup>();
    // Clear until the first preview is ready, so the placeholder beneath shows meanwhile.
    group.SetAlpha(0);
    auto& picture = shown.AddComponent<ui::Image>();
    picture.SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    picture.SetRaycastTarget(false);
    ui::CanvasGroup& busy = BuildBusyRing(card, context.Tweens);
    return {picture, group, busy};
}

struct ControlsPart {
    ui::CanvasGroup& group;
    GallerySwitcherController* tabs[3];
    ui::Button& start;
};

// The detail's three tabs in a pill track, and under them the start button.
ControlsPart BuildControls(ui::Node& parent, ScreenContext& context, float top) {
    ui::Node& controls = Band(parent, "Controls", top, kTrackHeight + kGap + kStartSize.y);
    // One group over the tabs and the start button, so both can be hidden or switched off
    // together.
    auto& group = controls.AddComponent<ui::CanvasGroup>();
    // 600 wide where there is room, otherwise the parent's width less a margin on each side.
    const float trackWidth = std::min(kTrackWidth, parent.Size().x - 2 * kMakeMargin);
    ui::Node& track = Box(controls, "Detail", (parent.Size().x - trackWidth) / 2, 0, {trackWidth, kTrackHeight});
    Fill(track, theme::kHairline).SetShape(ui::ImageShape::Circle());
    track.GetComponent<ui::Image>()->SetRaycastTarget(false);
    GallerySwitcherController* tabs[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The index ties a detail to its tab here, in Build's Parts and in the controller's _tabs,
        // so all of them must keep the order of kDetails.
        const levelgen::Detail detail = kDetails[i];
        auto& tab = GallerySwitcherController::Build(track, context.Tweens, std::string(DetailNodeName(detail)),
                                                     DetailText(context, detail));
        ui::Node& node = tab.GetNode();
        // Each tab takes a third of the track, the middle one from 1/3 to 2/3. The inset then
        // leaves 6 at the track's ends and 12 between neighbours.
        node.SetAnchors({static_cast<float>(i) / 3, 0}, {static_cast<float>(i + 1) / 3, 1});
        node.SetOffsetMin({kTabInset, kTabInset});
        node.SetOffsetMax({-kTabInset, -kTabInset});
        tabs[i] = &tab;
    }
    ui::Node& start =
        Box(controls, "ButtonStartPainting", (parent.Size().x - kStartSize.x) / 2, kTrackHeight + kGap, kStartSize);
    ui::Button& button = TextButton(start, context.Text("make/startPainting"), theme::kAccent, theme::kOnAccent);
    // An array member cannot be initialised from another array, so the pointers are listed one by
    // one.
    return {group, {tabs[0], tabs[1], tabs[2]}, button};
}

struct ProblemPart {
    ui::CanvasGroup& group;
    ui::Text& message;
};

// In the picture's place: a soft disc with a broken picture, the title and the reason.
ProblemPart BuildProblem(ui::Node& parent, ScreenContext& context, float top, float height) {
    ui::Node& area = Band(parent, "Problem", top, height, kMakeMargin);
    auto& group = area.AddComponent<ui::CanvasGroup>();
    // Adds up the same heights and gaps that `y` steps through below; the two must stay in line
    // for the block to sit in the middle of the area.
    const float blockHeight = kProblemArt + kGap + kProblemTitleHeight + theme::Spacing(1) + kProblemMessageHeight;
    ui::Node& block = Band(area, "Block", (height - blockHeight) / 2, blockHeight);
    ui::Node& art = Box(block, "Art", (block.Size().x - kProblemArt) / 2, 0, {kProblemArt, kProblemArt});
    Fill(art, kProblemArtColor).SetShape(ui::ImageShape::Circle());
    art.GetComponent<ui::Image>()->SetRaycastTarget(false);
    Icon(Stretched(art, "Icon"), theme::icon::kBrokenImage, 72, theme::kAccentPressed);
    float y = kProblemArt + kGap;
    Label(Band(block, "ProblemTitle", y, kProblemTitleHeight), context.Text("make/problemTitle"), theme::kTextSubtitle,
          theme::kText, true, ui::TextAnchor::MiddleCenter);
    y += kProblemTitleHeight + theme::Spacing(1);
    ui::Text& message = Label(Band(block, "ProblemMessage", y, kProblemMessageHeight), "", theme::kTextBody,
                              theme::kTextSecondary, false, ui::TextAnchor::UpperCenter);
    message.SetWrap(true);
    // ShowProblem raises only the alpha, so the message never takes a touch, even when it is
    // visible.
    group.SetAlpha(0);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    return {group, message};
}

}  // namespace

PreviewController::PreviewController(ui::Node& node, ScreenContext& context, PictureFlow& flow, const Parts& parts)
    : UIBaseController(node),
      _context(context),
      _slide(node, context),
      _flow(flow),
      _buttonClose(parts.buttonClose),
      _title(parts.title),
      _picture(parts.picture),
      _pictureGroup(parts.pictureGroup),
      _busy(parts.busy),
      _controls(parts.controls),
      _problemGroup(parts.problem),
      _problemMessage(parts.problemMessage),
      _buttonStart(parts.buttonStart),
      _tabs{ui::Handle<GallerySwitcherController>(parts.simple), ui::Handle<GallerySwitcherController>(parts.medium),
            ui::Handle<GallerySwitcherController>(parts.detailed)} {
    _titleWidth = parts.title.GetNode().Size().x;
    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
    parts.buttonStart.AddOnClick([this] { OnClickStart(); });
    for (int i = 0; i < 3; ++i) {
        const levelgen::Detail detail = kDetails[i];
        // Each tab reports its own detail, and the one equal to _detail starts out selected.
        _tabs[i]->Init(
            theme::kTextSecondary, theme::kText, [this, detail] { SelectDetail(detail); }, detail == _detail);
    }
    // From here on PictureFlow::OpenPicture sends a new file to this page instead of opening
    // another.
    flow.Attach(*this);
    // The flow stored the file before it asked for the page, so it is ready to be read here.
    ShowFile(flow.File());
}

ui::Node& PreviewController::Build(ui::Node& parent, ScreenContext& context) {
    HP_ASSERT(context.Pictures != nullptr, "the preview page needs the shell's PictureFlow in its ScreenContext");
    ui::Node& page = Stretched(parent, "PicturePreview");
    Fill(Stretched(page, "Background"), theme::kBackground);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    const MakeTopBar top = BuildMakeTopBar(safe, "");

    // From the bottom up: the start button, the detail control, and the picture in what is left.
    const float height = safe.Size().y;
    // Takes off the same track, gap and button heights that BuildControls uses for its band, plus
    // the bottom margin.
    const float controlsTop = height - kMakeMargin - kStartSize.y - kGap - kTrackHeight;
    const float areaTop = kMakeTopBarHeight + theme::Spacing(2);
    const float areaHeight = controlsTop - kGap - areaTop;
    // The largest square that fits both ways, and never a negative one on a very low screen. With
    // 700 free across and an areaHeight of 900 the side is 700, and the card starts 100 below
    // areaTop.
    const float side = std::max(0.0f, std::min(safe.Size().x - 2 * kMakeMargin, areaHeight));
    const PicturePart picture = BuildPicture(safe, context, areaTop + (areaHeight - side) / 2, side);
    const ControlsPart controls = BuildControls(safe, context, controlsTop);
    // Gets the whole area rather than the square, so the message has the full width even where the
    // card is small.
    const ProblemPart problem = BuildProblem(safe, context, areaTop, areaHeight);

    // Added last: the constructor measures the title, sets up the tabs and starts loading at once.
    page.AddComponent<PreviewController>(context, *context.Pictures,
                                         Parts{.buttonClose = top.back,
                                               .title = top.title,
                                               .picture = picture.picture,
                                               .pictureGroup = picture.group,
                                               .busy = picture.busy,
                                               .controls = controls.group,
                                               .problem = problem.group,
                                               .problemMessage = problem.message,
                                               .buttonStart = controls.start,
                                               .simple = *controls.tabs[0],
                                               .medium = *controls.tabs[1],
                                               .detailed = *controls.tabs[2]});
    return page;
}

void PreviewController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/PicturePreview",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

std::uint64_t PreviewController::Supersede() {
    _stop.request_stop();
    // A stop source cannot be reset once stopped, so the next piece of work needs a new one. The
    // number is raised as well because Load takes no stop token: its answer still arrives and has
    // to be recognised as old.
    _stop = std::stop_source();
    return ++_generation;
}

void PreviewController::ShowFile(std::filesystem::path file) {
    const std::uint64_t generation = Supersede();
    // Cleared before the calls below, which read them: SetBusy would fade an old _shown to its
    // dimmed state, and SetStartable would leave the tabs switched off while _problem is set.
    _source.reset();
    _shown.reset();
    _problem.reset();
    _ready = false;
    // Uses the path before the last line of this method moves it away.
    if (ui::Text* title = _title.Get()) FitText(*title, file.filename().string(), _titleWidth);
    if (ui::Image* picture = _picture.Get()) picture->SetTexture(nullptr);
    if (ui::CanvasGroup* group = _pictureGroup.Get()) group->SetAlpha(0);
    if (ui::CanvasGroup* problem = _problemGroup.Get()) problem->SetAlpha(0);
    if (ui::CanvasGroup* controls = _controls.Get()) controls->SetAlpha(1);
    SetStartable(false);
    // Also brings back the picture's card, which ShowProblem hides.
    SetBusy(true);
    async::Spawn(Lifetime(), LoadPicture(generation, std::move(file)), kLogName);
}

void PreviewController::SelectDetail(levelgen::Detail detail) {
    // Select is called only on a tab whose state differs from what it should be, so tapping the
    // chosen tab again changes nothing.
    for (int i = 0; i < 3; ++i)
        if (GallerySwitcherController* tab = _tabs[i].Get(); tab && tab->Selected() != (kDetails[i] == detail))
            tab->Select(kDetails[i] == detail);
    // The work under way is for the detail already chosen.
    if (detail == _detail) return;
    _detail = detail;
    // While the picture is still loading it is enough to store the detail, as LoadPicture reads
    // _detail once it is done. After a problem there is nothing to preview until the next
    // ShowFile.
    if (!_source || _problem) return;
    const std::uint64_t generation = Supersede();
    _ready = false;
    SetStartable(false);
    SetBusy(true);
    async::Spawn(Lifetime(), MakePreview(generation, detail), kLogName);
}

async::Task<void> PreviewController::LoadPicture(std::uint64_t generation, std::filesystem::path file) {
    co_await async::OwnedBy(Lifetime());
    auto load = _flow.Maker().Load(std::move(file));
    auto loaded = co_await std::move(load);
    // Comes before the error test, so a file already replaced by another cannot put up its
    // problem.
    if (generation != _generation) co_return;
    if (!loaded) {
        ShowProblem(loaded.Error().code);
        co_return;
    }
    // Kept for as long as this file is shown, so a change of detail does not read it again.
    _source = std::move(loaded).Value();
    // Takes _detail as it is now, so a tab tapped during loading counts. The generation stays the
    // same, as this is one piece of work.
    co_await MakePreview(generation, _detail);
}

async::Task<void> PreviewController::MakePreview(std::uint64_t generation, levelgen::Detail detail) {
    co_await async::OwnedBy(Lifetime());
    // The maker takes the picture by value, so _source remains for the next detail and for the
    // start button.
    auto preview = _flow.Maker().Preview(*_source, detail, kPreviewPixels, _stop.get_token());
    auto made = co_await std::move(preview);
    // Work that Supersede stopped may answer with an error; its number is old by then, so it ends
    // here and is not shown as a problem.
    if (generation != _generation) co_return;
    if (!made) {
        ShowProblem(made.Error().code);
        co_return;
    }
    _shown = std::make_shared<const gfx::Texture>(gfx::Texture::FromImage(made.Value()));
    if (ui::Image* picture = _picture.Get()) picture->SetTexture(_shown);
    // Ends the dimming SetBusy may have started, which would otherwise pull against the fade to
    // full.
    _pictureFade.Kill();
    if (ui::CanvasGroup* group = _pictureGroup.Get())
        _pictureFade = motion::Fade(_context.Tweens, *group, 1, kFadeSeconds);
    SetBusy(false);
    _ready = true;
    ++_previewsShown;
    SetStartable(true);
}

void PreviewController::ShowProblem(levelgen::PictureProblem problem) {
    // Called from the two coroutines and from PictureFlow::MakingFailed. A preview still under way
    // is dropped first, so it cannot appear over the message.
    Supersede();
    // Set before SetStartable, which switches the tabs off because of it.
    _problem = problem;
    _ready = false;
    // Must run before the card is hidden further down, because SetBusy makes the card active
    // again.
    SetBusy(false);
    SetStartable(false);
    if (ui::Text* message = _problemMessage.Get()) message->SetText(ProblemText(_context, problem));
    _pictureFade.Kill();
    if (ui::CanvasGroup* group = _pictureGroup.Get()) group->SetAlpha(0);
    if (ui::CanvasGroup* controls = _controls.Get()) controls->SetAlpha(0);
    // The picture's card goes too: the message stands where it was.
    if (ui::Image* picture = _picture.Get()) picture->GetNode().Parent()->SetActive(false);
    if (ui::CanvasGroup* group = _problemGroup.Get()) motion::Fade(_context.Tweens, *group, 1, kFadeSeconds);
}

void PreviewController::SetBusy(bool busy) {
    if (ui::Image* picture = _picture.Get()) picture->GetNode().Parent()->SetActive(true);
    _busyFade.Kill();
    if (ui::CanvasGroup* ring = _busy.Get())
        _busyFade = motion::Fade(_context.Tweens, *ring, busy ? 1 : 0, kFadeSeconds);
    // A preview already on show is dimmed and stays visible until the new one replaces it; for a
    // new file there is none and the placeholder shows.
    if (busy && _shown) {
        _pictureFade.Kill();
        if (ui::CanvasGroup* group = _pictureGroup.Get())
            _pictureFade = motion::Fade(_context.Tweens, *group, kBusyAlpha, kFadeSeconds);
    }
}

void PreviewController::SetStartable(bool startable) {
    if (ui::Button* start = _buttonStart.Get()) start->SetInteractable(startable);
    if (ui::CanvasGroup* controls = _controls.Get()) {
        // Depends on the problem and not on `startable`, so the player can still change the detail
        // while a preview is being made.
        controls->SetInteractable(!_problem);
        controls->SetBlocksRaycasts(!_problem);
    }
}

void PreviewController::OnClickStart() {
    // Needs a finished preview for the detail now chosen, and a page that is neither still
    // arriving nor on its way out.
    if (!_ready || !_source || !_slide.Shown() || _slide.Hiding()) return;
    // Hands over a copy of the picture, so this page can still preview other details if the making
    // ends without a level.
    _flow.StartMaking({.picture = *_source, .detail = _detail, .preview = _shown});
}

async::Task<void> PreviewController::Show(Callbacks callback) {
    // Each task is made in its own statement: GCC 12 destroys what is built inside a co_await twice.
    std::function<void()> shown = callback.empty() ? nullptr : std::move(callback.front());
    auto slide = _slide.Show(std::move(shown));
    co_await std::move(slide);
}

async::Task<void> PreviewController::Hide(std::function<void()> callback) {
    // Gives the slide Supersede to call, so work for a page that is leaving is stopped and its
    // answer ignored.
    auto slide = _slide.Hide([this] { Supersede(); }, std::move(callback));
    co_await std::move(slide);
}

void PreviewController::OnClickClose() {
    if (!_slide.Shown() || _slide.Hiding()) return;
    async::Spawn(Hide(nullptr), kLogName);
}

// Asks the running work to stop; no new stop source is needed, as nothing more will be started.
void PreviewController::OnDestroy() { _stop.request_stop(); }

}  // namespace hp::screens
