// PaintingBoard: the painting canvas of the open level, put together — the zoomable view with the region
// renderer, the outline and the number labels, the gesture recognizer and viewport over it, the palette
// strip, the progress bar and the hint and reset-view buttons — and the painting rules between them: a tap
// fills the tapped region of the selected group, a long press picks the pressed region's group, a selected
// group is highlighted, the zoom sets the numbers' level of detail and the outline's smoothing, a finished
// group's palette button goes and the next group is chosen. What belongs to the page around it (saving,
// counters, analytics, leaving) reaches its owner through the hooks. A component on the node it fills; the
// painting page (or the sandbox tool) owns that node for one level. Main thread only.
//
//   auto& board = pageNode.AddComponent<painting::PaintingBoard>(bus, resources, tweens);
//   board.Hooks.OnFillOne = [&](const level::LevelAreaData&) { progressDirty = true; };
//   co_await board.StartPaintingCore();
//   board.InitPalette();
//   ...
//   co_await board.DelayInit();  // once the page is on screen
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/MainBus.h"
#include "level/GamingModel.h"
#include "painting/ColorSampler.h"
#include "painting/GamingAreasRenderer.h"
#include "painting/GamingGroupListController.h"
#include "painting/GamingProgressController.h"
#include "painting/GamingScrollController.h"
#include "painting/MultiTouchEventController.h"
#include "painting/OperationRecord.h"
#include "painting/OutlineImage.h"
#include "painting/PaintingHints.h"
#include "painting/SingleMeshNumberRenderer.h"
#include "painting/VerticesAccessibleText.h"
#include "platform/async/Task.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiResources.h"

namespace hp::painting {

struct PaintingBoardHooks {
    // A region was filled by a tap or the debug fill: the page counts it and marks its progress dirty.
    std::function<void(const level::LevelAreaData&)> OnFillOne;
    // After a fill (and after a finished group's pause): the page checks whether the level is complete.
    std::function<void()> OnCompleteCheck;
    // The hint was used: the page refreshes the hint button's count.
    std::function<void()> OnHintUsed;
};

class PaintingBoard : public ui::Component {
public:
    // Heights of the bars above and below the view, canvas units.
    static constexpr float kTopBarHeight = 112;
    static constexpr float kBottomBarHeight = GamingGroupListController::kStripHeight + 24;
    // A finished group's button goes, then this pause, then the next group is chosen.
    static constexpr int kGroupCompleteDelayMs = 400;

    // The zoom a level opens at and the reset returns to: the screen shape's preferred scale
    // (AppModel.GamingScaleDefault), lowered where a picture of `pictureSize` would not fit whole in a view
    // of `viewSize` (the space between the bars).
    static float DefaultScale(float preferredScale, gfx::Vector2 pictureSize, gfx::Vector2 viewSize);

    // Builds the board's nodes under `node`, which it fills. The bus, resources and tweens outlive it.
    PaintingBoard(ui::Node& node, app::MainBus& bus, const ui::UiResources& resources, tween::TweenManager& tweens);

    // The viewport set up and centred at the default scale, the region renderer built (it throws
    // GameViewAreaRendererException when that fails), the splatter setting applied and the saved fills
    // redrawn; a saved fill that names no region of the level is dropped from the history.
    async::Task<void> StartPaintingCore();
    // The palette's first buttons; the group of the first is selected when automatic switching is on.
    void InitPalette();
    // Once the page is on screen: the rest of the palette, then the numbers, faded in.
    async::Task<void> DelayInit();

    // The painting rules, normally reached through taps and buttons; public for the page and the tools.
    void TryFillArea(gfx::Vector2 normalizedPosition);
    void TryChangeGroup(gfx::Vector2 normalizedPosition);
    void OnGameViewPlanItemFocused(std::int32_t index);
    void OnClickReset();
    bool OnClickItemTips();
    // Fills every unfilled region of the selected group (the debug button).
    void FillGroup();

    const OperationRecord& operationRecord() const { return *_operationRecord; }
    const level::LevelGroupData* currentPlan() const { return _currentPlan; }
    float currentZoomScale() const { return _currentZoomScale; }
    float scaleDefault() const { return _scaleDefault; }
    GamingAreasRenderer& gamingAreasRenderer() const { return *_renderer; }
    SingleMeshNumberRenderer& numberController() const { return *_numbers; }
    GamingScrollController& gamingScroll() const { return *_gamingScroll; }
    GamingGroupListController& groupListController() const { return *_palette; }
    // The top bar, where the page adds its close (and debug) buttons.
    ui::Node& TopBar() const { return *_topBar; }
    // The hint count on the hint button's badge. The unlimited count, "∞", shows as the icon font's
    // infinity, since the UI's sans face has no such glyph.
    void SetItemTipsCount(std::string count);
    const ui::Text& textItemCount() const { return *_textItemCount; }
    // The canvas rectangle inside the view (its local units are renderer space), for tools that aim at
    // regions.
    ui::Node& CanvasNode() const { return *_canvasNode; }
    bool ShowingReset() const { return _showReset; }

    PaintingBoardHooks Hooks;

private:
    void BuildView(const ui::UiResources& resources);
    void BuildBars();
    void BuildTopBar();
    void BuildResetButton();
    void BuildBottomBar();
    async::Task<void> ApplyPreviousOperation();
    async::Task<void> FillAreaThen(level::LevelAreaData* area);
    void OnZoomChanged(const GamingScrollCallbackZoomChanged& zoom);
    void UpdateSmoothState(float scale);
    float DetailLevel(float normalizedScale) const;
    void SetProgress();
    void Vibrate() const;

    app::MainBus& _bus;
    level::GamingModel& _model;
    tween::TweenManager& _tweens;

    ui::Node* _view = nullptr;
    ui::Node* _canvasNode = nullptr;
    ui::Node* _topBar = nullptr;
    GamingAreasRenderer* _renderer = nullptr;
    OutlineImage* _outline = nullptr;
    SingleMeshNumberRenderer* _numbers = nullptr;
    VerticesAccessibleText* _textTemplate = nullptr;
    MultiTouchEventController* _touches = nullptr;
    GamingScrollController* _gamingScroll = nullptr;
    GamingGroupListController* _palette = nullptr;
    GamingProgressController* _progress = nullptr;
    ui::Button* _buttonScrollReset = nullptr;
    ui::CanvasGroup* _imageScrollReset = nullptr;  // fades the reset button, disc and icon
    ui::Text* _textItemCount = nullptr;

    std::optional<ColorSampler> _colorSampler;
    std::optional<OperationRecord> _operationRecord;
    std::optional<PaintingHints> _hints;
    level::LevelGroupData* _prevPlan = nullptr;
    level::LevelGroupData* _currentPlan = nullptr;
    float _currentZoomScale = 1;
    float _scaleDefault = 1;
    bool _showReset = true;
    tween::Tween<float> _resetFade;
};

}  // namespace hp::painting
