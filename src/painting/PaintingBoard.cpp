#include "painting/PaintingBoard.h"

#include <algorithm>
#include <string>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/DebugLogger.h"
#include "app/NativeUtil.h"
#include "level/CanvasSpace.h"
#include "painting/GameViewAreaRendererException.h"
#include "painting/RegionMaterials.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Theme.h"

namespace hp::painting {

namespace theme = ui::theme;

namespace {

constexpr std::string_view kLogTag = "PaintingBoard";
constexpr float kRoundButton = 88;
constexpr float kBadgeSize = 40;
constexpr float kBadgeInset = 12;
constexpr float kProgressWidth = 360;
constexpr float kProgressHeight = 16;
constexpr float kResetFadeSeconds = 0.2f;
// Even zoomed out the largest regions keep their numbers: the detail level never drops below this.
constexpr float kMinDetailLevel = 0.15f;
// The outline is drawn as it is up to the first scale and fully smoothed from the second, where its
// pixels would otherwise show as steps.
constexpr float kSmoothingStartScale = 1.5f;
constexpr float kSmoothingFullScale = 4.5f;
// The zoom distance from the default at which the reset-view button shows.
constexpr float kResetShowDistance = 0.05f;
constexpr std::string_view kResetViewIcon = "\xee\x95\xab";  // U+E56B, zoom out map
constexpr std::string_view kUnlimited = "\xe2\x88\x9e";      // U+221E
constexpr std::string_view kUnlimitedIcon = "\xee\xac\xbd";  // U+EB3D, all inclusive

ui::Text& AddIcon(ui::Node& parent, std::string_view icon) {
    ui::Node& node = parent.AddChild("Icon");
    node.Stretch();
    auto& text = node.AddComponent<ui::Text>(std::string(icon), theme::kIconBar, theme::kText);
    text.SetFont(ui::FontKind::Icons);
    text.SetAlignment(ui::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return text;
}

ui::Button& AddRoundButton(ui::Node& node, std::string_view icon) {
    node.SizeDelta = {kRoundButton, kRoundButton};
    auto& disc = node.AddComponent<ui::Image>(theme::kSurface);
    disc.SetShape(ui::ImageShape::Circle());
    AddIcon(node, icon);
    auto& button = node.AddComponent<ui::Button>();
    button.SetTargetGraphic(&disc);
    return button;
}

}  // namespace

PaintingBoard::PaintingBoard(ui::Node& node, app::MainBus& bus, const ui::UiResources& resources,
                             tween::TweenManager& tweens)
    : Component(node), _bus(bus), _model(bus.GetModel<level::GamingModel>()), _tweens(tweens) {
    node.Stretch();
    BuildView(resources);
    BuildBars();
}

float PaintingBoard::DefaultScale(float preferredScale, gfx::Vector2 pictureSize, gfx::Vector2 viewSize) {
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || viewSize.x <= 0 || viewSize.y <= 0) return preferredScale;
    return std::min({preferredScale, viewSize.x / pictureSize.x, viewSize.y / pictureSize.y});
}

void PaintingBoard::BuildView(const ui::UiResources& resources) {
    ui::Node& root = GetNode();
    ui::Node& view = root.AddChild("GameView");
    view.Stretch();
    view.SetOffsetMin({0, kBottomBarHeight});
    view.SetOffsetMax({0, -kTopBarHeight});
    view.AddComponent<ui::RectMask>();
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    _view = &view;

    ui::Node& content = view.AddChild("GameContent");
    content.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    scroll.SetContent(content);

    ui::Node& canvas = content.AddChild("GameCanvas");
    canvas.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    canvas.SizeDelta = level::kLoadedRendererSize;
    _canvasNode = &canvas;
    // The renderer comes in StartPaintingCore, under the outline and the numbers. It sizes its node to the
    // renderer size itself, so the node hangs from the canvas's centre rather than stretching over it.
    ui::Node& regions = canvas.AddChild("Regions");
    regions.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    regions.SizeDelta = level::kLoadedRendererSize;
    ui::Node& outline = canvas.AddChild("Outline");
    outline.Stretch();
    ui::Node& numbers = canvas.AddChild("Numbers");
    numbers.Stretch();

    ui::Node& textTemplate = root.AddChild("NumberTemplate");
    _textTemplate = &textTemplate.AddComponent<VerticesAccessibleText>(resources.Family(ui::FontKind::Sans));
    _numbers = &numbers.AddComponent<SingleMeshNumberRenderer>(*_textTemplate);

    // The gesture surface lies over the picture so that the scroll area never sees the finger itself.
    ui::Node& surface = view.AddChild("TouchSurface");
    surface.Stretch();
    surface.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
    _touches = &surface.AddComponent<MultiTouchEventController>();
    _gamingScroll = &view.AddComponent<GamingScrollController>(scroll, canvas, *_touches);
}

void PaintingBoard::BuildBars() {
    BuildTopBar();
    BuildResetButton();
    BuildBottomBar();
}

// The progress in the middle and the hint button, with its count badge, at the right.
void PaintingBoard::BuildTopBar() {
    ui::Node& top = GetNode().AddChild("TopBar");
    top.SetAnchors({0, 1}, {1, 1});
    top.Pivot = {0.5f, 1};
    top.SizeDelta = {0, kTopBarHeight};
    top.AddComponent<ui::Image>(theme::kBackground);
    _topBar = &top;

    ui::Node& progress = top.AddChild("Progress");
    progress.SizeDelta = {kProgressWidth, kProgressHeight};
    _progress = &progress.AddComponent<GamingProgressController>();

    ui::Node& tips = top.AddChild("ButtonTips");
    tips.SetAnchors({1, 0.5f}, {1, 0.5f});
    tips.Pivot = {1, 0.5f};
    tips.AnchoredPosition = {-3 * theme::kSpacing, 0};
    AddRoundButton(tips, theme::icon::kHint).AddOnClick([this] { OnClickItemTips(); });
    // The badge sits on the disc's rim, up and to the right, inside the bar.
    ui::Node& count = tips.AddChild("TextItemCount");
    count.SetAnchors({1, 1}, {1, 1});
    count.SizeDelta = {kBadgeSize, kBadgeSize};
    count.AnchoredPosition = {-kBadgeInset, -kBadgeInset};
    auto& badge = count.AddComponent<ui::Image>(theme::kAccent);
    badge.SetShape(ui::ImageShape::Circle());
    badge.SetRaycastTarget(false);
    ui::Node& countText = count.AddChild("Text");
    countText.Stretch();
    _textItemCount = &countText.AddComponent<ui::Text>("", theme::kTextCaption, theme::kOnAccent);
    _textItemCount->SetAlignment(ui::TextAnchor::MiddleCenter);
    _textItemCount->SetRaycastTarget(false);
}

// The reset button floats over the picture, so it casts the theme's shadow. Its shadow, disc and icon fade
// together; hidden, it lets taps through to the picture.
void PaintingBoard::BuildResetButton() {
    ui::Node& reset = _view->AddChild("ButtonScrollReset");
    reset.SetAnchors({1, 0}, {1, 0});
    reset.Pivot = {1, 0};
    reset.AnchoredPosition = {-3 * theme::kSpacing, 3 * theme::kSpacing};
    reset.SizeDelta = {kRoundButton, kRoundButton};
    _imageScrollReset = &reset.AddComponent<ui::CanvasGroup>();
    ui::Node& shadow = reset.AddChild("Shadow");
    shadow.Stretch();
    shadow.AnchoredPosition = {0, -theme::kShadowBlur / 2};
    auto& shadowImage = shadow.AddComponent<ui::Image>(theme::kShadowColor);
    shadowImage.SetShape(ui::ImageShape::Shadow(kRoundButton / 2, theme::kShadowBlur * 2));
    shadowImage.SetRaycastTarget(false);
    _buttonScrollReset = &AddRoundButton(reset.AddChild("Button"), kResetViewIcon);
    _buttonScrollReset->AddOnClick([this] { OnClickReset(); });
}

// The palette strip under a hairline.
void PaintingBoard::BuildBottomBar() {
    ui::Node& bottom = GetNode().AddChild("BottomBar");
    bottom.SetAnchors({0, 0}, {1, 0});
    bottom.Pivot = {0.5f, 0};
    bottom.SizeDelta = {0, kBottomBarHeight};
    bottom.AddComponent<ui::Image>(theme::kBackground);
    ui::Node& hairline = bottom.AddChild("Hairline");
    hairline.SetAnchors({0, 1}, {1, 1});
    hairline.Pivot = {0.5f, 1};
    hairline.SizeDelta = {0, theme::kHairlineWidth};
    hairline.AddComponent<ui::Image>(theme::kHairline);
    ui::Node& palette = bottom.AddChild("Palette");
    palette.SetAnchors({0, 0.5f}, {1, 0.5f});
    palette.SizeDelta = {-2 * theme::kSpacing, GamingGroupListController::kStripHeight};
    _palette = &palette.AddComponent<GamingGroupListController>();
}

async::Task<void> PaintingBoard::StartPaintingCore() {
    co_await async::OwnedBy(Lifetime());
    auto normal = MakeRegionMaterial(false);
    auto textured = MakeRegionMaterial(true);
    auto outlineMaterial = MakeOutlineMaterial();
    if (!normal || !textured || !outlineMaterial)
        throw GameViewAreaRendererException("GameViewAreaRenderer Init Failed");
    auto& config = _bus.GetModel<app::ConfigModel>();
    ui::Node& regions = *_canvasNode->Find("Regions");
    _renderer = &regions.AddComponent<GamingAreasRenderer>(std::move(*normal), std::move(*textured), &config);
    _outline = &_canvasNode->Find("Outline")->AddComponent<OutlineImage>(
        std::move(*outlineMaterial), _model.TextureOutline ? &_model.TextureOutline->ColorTexture() : nullptr);
    _colorSampler.emplace(*_renderer);
    _hints.emplace(_bus, *_numbers, *_gamingScroll, *_palette);

    const auto& render = _model.GamingRenderConfig;
    _scaleDefault = DefaultScale(_bus.GetModel<app::AppModel>().GamingScaleDefault, _model.RendererSize, _view->Size());
    _canvasNode->SizeDelta = _model.RendererSize;
    GamingScrollCallbackParams callbacks;
    callbacks.ClickCallback = [this](const GamingScrollCallbackClick& click) {
        TryFillArea(click.normalizedTouchPosition);
    };
    callbacks.LongTouchCallback = [this](const GamingScrollCallbackLongTouch& touch) {
        TryChangeGroup(touch.normalizedTouchPosition);
    };
    callbacks.ZoomChangedCallback = [this](const GamingScrollCallbackZoomChanged& zoom) { OnZoomChanged(zoom); };
    _gamingScroll->Init(render.minScale, render.maxScale, {0, 0}, _view->Size(), callbacks, _scaleDefault);
    _gamingScroll->ResetScroll(_scaleDefault, true);
    UpdateSmoothState(_scaleDefault);

    gfx::Texture* colored = _model.TextureColored ? &_model.TextureColored->ColorTexture() : nullptr;
    co_await _renderer->Init(_model.LevelAreas, render, _model.RendererSize, _model.TextureStencil.get(), colored,
                             config.GetCurrentHighlightTexture(), _model.LevelStencils);
    _renderer->SetEnableSplatterEffect(config.SettingPaintAnimation() && !config.SettingReduceMotion());
    co_await ApplyPreviousOperation();
}

async::Task<void> PaintingBoard::ApplyPreviousOperation() {
    co_await async::OwnedBy(Lifetime());
    // A gallery file may hold a level without a save record; it starts with an empty one.
    auto& record = _model.CurrentLevelData->LevelSave;
    if (!record) record = std::make_shared<level::LevelSaveData>();
    auto& save = *record;
    _model.RealGamePaintTime = save.LevelPlayedSeconds;
    if (!save.LevelPlaybackIndex) save.LevelPlaybackIndex.emplace();
    // A saved fill that names no region of the level cannot be redrawn; it goes, so that one bad entry does
    // not keep the player out of everything else painted. The next save writes the history without it.
    std::vector<std::int32_t> history;
    history.reserve(save.LevelPlaybackIndex->size());
    for (std::int32_t index : *save.LevelPlaybackIndex) {
        if (_model.LevelAreas.Contains(index))
            history.push_back(index);
        else
            app::DebugLogger::LogWarning(
                "saved fill " + std::to_string(index) + " is not a region of the level; dropped", kLogTag);
    }
    // A region that no group names can never be filled, so counting it would leave the level unfinishable.
    std::int32_t paintable = 0;
    for (const auto& [index, area] : _model.LevelAreas) paintable += area->MyGroup ? 1 : 0;
    _operationRecord.emplace(paintable, history);
    SetProgress();
    if (history.empty()) co_return;
    _renderer->ResetFillArea();
    co_await async::NextFrame();
    for (std::int32_t index : history) _renderer->FillArea(**_model.LevelAreas.Find(index), false, {}, {});
}

void PaintingBoard::InitPalette() {
    _palette->Init(
        _model.LevelGroups, [this](std::int32_t index) { OnGameViewPlanItemFocused(index); },
        _bus.GetModel<app::ConfigModel>());
}

async::Task<void> PaintingBoard::DelayInit() {
    co_await async::OwnedBy(Lifetime());
    _palette->DelayInit(_model.LevelGroups);
    co_await async::NextFrame();
    _numbers->SetNumberScale(_bus.GetModel<app::ConfigModel>().NumberScale());
    co_await _numbers->GenerateNumbers(_model.LevelAreas, _model.GamingRenderConfig.stencilTextureSize,
                                       _model.RendererSize);
    co_await _numbers->NumberFadeOn(DetailLevel(_gamingScroll->GetNormalizedScale()));
}

void PaintingBoard::TryFillArea(gfx::Vector2 normalizedPosition) {
    if (!_colorSampler || !_operationRecord || !_currentPlan) return;
    _colorSampler->IgnoreFilled = true;
    _colorSampler->OnlyInCurrentGroup = true;
    level::LevelAreaData* area = _colorSampler->SampleAtPositionWithZoomScale(normalizedPosition, _currentZoomScale,
                                                                              _model.LevelAreas, _currentPlan);
    if (!area) return;
    area->SetBeingFilled(true);
    area->MyGroup->SetFillCount(area->MyGroup->FillCount() + 1);
    _renderer->FillArea(*area, true, level::CanvasSpace::TouchToRenderer(normalizedPosition, _model.RendererSize),
                        level::CanvasSpace::TouchToStencil(normalizedPosition, _renderer->stencilSize()));
    _operationRecord->AddOperation(area->Source.Index);
    SetProgress();
    if (Hooks.OnFillOne) Hooks.OnFillOne(*area);
    // A fill waiting out the group pause stops with the board.
    async::Spawn(Lifetime(), FillAreaThen(area), "TryFillArea");
}

async::Task<void> PaintingBoard::FillAreaThen(level::LevelAreaData* area) {
    const level::LevelGroupData& group = *area->MyGroup;
    if (group.FillCount() >= static_cast<std::int32_t>(group.Regions.Size())) {
        _palette->RemoveSelectedItem();
        co_await async::Delay(std::chrono::milliseconds(kGroupCompleteDelayMs));
        Vibrate();
        _palette->TrySelectNewGroup(_bus.GetModel<app::ConfigModel>().SettingAutoSwitchColor());
    }
    if (Hooks.OnCompleteCheck) Hooks.OnCompleteCheck();
}

void PaintingBoard::TryChangeGroup(gfx::Vector2 normalizedPosition) {
    if (!_colorSampler) return;
    _colorSampler->IgnoreFilled = true;
    _colorSampler->OnlyInCurrentGroup = false;
    level::LevelAreaData* area = _colorSampler->SampleAtPositionWithZoomScale(normalizedPosition, _currentZoomScale,
                                                                              _model.LevelAreas, _currentPlan);
    // A region that no group names is never painted, so it has no group to pick.
    if (!area || !area->MyGroup) return;
    if (area->MyGroup->Index != _palette->selectedIndex()) _palette->OnSelectGroup(area->MyGroup->Index);
    Vibrate();
}

void PaintingBoard::OnGameViewPlanItemFocused(std::int32_t index) {
    if (index < 1 || index > static_cast<std::int32_t>(_model.LevelGroups.size())) return;
    _prevPlan = _currentPlan;
    _currentPlan = _model.LevelGroups[static_cast<std::size_t>(index - 1)].get();
    if (!_renderer) return;
    if (_prevPlan)
        for (auto& [regionIndex, region] : _prevPlan->Regions) _renderer->HighlightArea(*region, region->BeingFilled());
    for (auto& [regionIndex, region] : _currentPlan->Regions) _renderer->HighlightArea(*region, true);
}

void PaintingBoard::OnZoomChanged(const GamingScrollCallbackZoomChanged& zoom) {
    _numbers->UpdateNumberAlpha(DetailLevel(zoom.normalizedScale));
    UpdateSmoothState(zoom.absoluteScale);
    _currentZoomScale = zoom.absoluteScale;
}

float PaintingBoard::DetailLevel(float normalizedScale) const {
    const float a = std::clamp(1 - (1 - normalizedScale) * (1 - normalizedScale), 0.0f, 1.0f);
    // Larger numbers are legible sooner, so each size of them shows at a lower zoom.
    const float scale = _bus.GetModel<app::ConfigModel>().NumberScale();
    return std::min((std::min(a, 1 - kMinDetailLevel) + kMinDetailLevel) * scale, 1.0f);
}

void PaintingBoard::UpdateSmoothState(float scale) {
    if (_outline) {
        const float smoothing = (scale - kSmoothingStartScale) / (kSmoothingFullScale - kSmoothingStartScale);
        _outline->SetScaleFactor(std::clamp(smoothing, 0.0f, 1.0f));
    }
    const float distance = std::abs(scale - _scaleDefault);
    const bool show = distance > kResetShowDistance;
    if (show == _showReset) return;
    _showReset = show;
    _buttonScrollReset->SetInteractable(show);
    _imageScrollReset->SetBlocksRaycasts(show);
    _resetFade.Kill();
    _resetFade = _tweens.To(ui::WeakRef(*_imageScrollReset), &ui::CanvasGroup::Alpha, &ui::CanvasGroup::SetAlpha,
                            show ? 1.0f : 0.0f, kResetFadeSeconds);
}

void PaintingBoard::OnClickReset() { _gamingScroll->ResetScroll(_scaleDefault, false); }

bool PaintingBoard::OnClickItemTips() {
    if (!_hints || !_hints->OnClickItemTips(_currentPlan)) return false;
    if (Hooks.OnHintUsed) Hooks.OnHintUsed();
    return true;
}

void PaintingBoard::FillGroup() {
    if (!_operationRecord || _operationRecord->GameComplete() || !_currentPlan) return;
    level::LevelGroupData& group = *_currentPlan;
    const gfx::Vector2 stencilSize = _renderer->stencilSize();
    for (auto& [index, region] : group.Regions) {
        if (region->BeingFilled()) continue;
        const gfx::Vector2 stencil{region->Source.NumberX, region->Source.NumberY + 1};
        const gfx::Vector3 renderer = level::CanvasSpace::StencilToRenderer(
            {region->Source.NumberX, region->Source.NumberY}, stencilSize, _model.RendererSize);
        _renderer->FillArea(*region, true, {renderer.x, renderer.y}, stencil);
        region->SetBeingFilled(true);
        _operationRecord->AddOperation(index);
        if (Hooks.OnFillOne) Hooks.OnFillOne(*region);
    }
    group.SetFillCount(static_cast<std::int32_t>(group.Regions.Size()));
    SetProgress();
    _palette->RemoveSelectedItem();
    if (_bus.GetModel<app::ConfigModel>().SettingAutoSwitchColor()) _palette->SelectNewGroup();
    if (Hooks.OnCompleteCheck) Hooks.OnCompleteCheck();
}

void PaintingBoard::SetItemTipsCount(std::string count) {
    const bool unlimited = count == kUnlimited;
    _textItemCount->SetFont(unlimited ? ui::FontKind::Icons : ui::FontKind::Sans);
    _textItemCount->SetText(unlimited ? std::string(kUnlimitedIcon) : std::move(count));
}

void PaintingBoard::SetProgress() { _progress->SetValue(_operationRecord->GameProgress() * 100); }

void PaintingBoard::Vibrate() const {
    if (_bus.GetModel<app::ConfigModel>().SettingVibrate()) app::NativeUtil::MakeVibration(_bus.Services().native);
}

}  // namespace hp::painting
