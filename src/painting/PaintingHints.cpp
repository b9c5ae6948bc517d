/*
 * Turns a hint request into a viewport move and, when needed, a palette selection. The click
 * handler runs the focus search first and reaches the counters only if a region was found, so a
 * failed hint costs nothing but a toast. The selected group arrives with each call and is not kept
 * here.
 */
#include "painting/PaintingHints.h"

#include <cmath>
#include <cstdint>

#include "analytics/EventTracker.h"
#include "app/BusEvents.h"
#include "level/CanvasSpace.h"

namespace hp::painting {

PaintingHints::PaintingHints(app::MainBus& bus, const SingleMeshNumberRenderer& numberController,
                             GamingScrollController& gamingScroll, GamingGroupListController& groupListController)
    : _bus(bus),
      _numberController(numberController),
      _gamingScroll(gamingScroll),
      _groupListController(groupListController),
      _playerModel(bus.GetModel<app::PlayerModel>()),
      _appModel(bus.GetModel<app::AppModel>()),
      _gamingModel(bus.GetModel<level::GamingModel>()) {}

bool PaintingHints::FocusToNextArea(const level::LevelGroupData* currentPlan) {
    if (!currentPlan) return false;
    const level::LevelAreaData* target = nullptr;
    // Null entries are skipped as well as regions being filled; the container's iteration order
    // decides which one wins.
    for (const auto& [index, area] : currentPlan->Regions) {
        if (area && !area->BeingFilled()) {
            target = area;
            break;
        }
    }
    if (!target) return false;

    // The fraction is dropped before the zoom lookup, so a font size of 23.9 is looked up as 23.
    const auto fontSize = static_cast<std::int32_t>(std::trunc(target->Source.FontSize));
    const float zoomLevel = _numberController.GetNormalizedLevel(fontSize);
    _gamingScroll.Focus(level::CanvasSpace::NumberToNormalized(target->Source.NumberX, target->Source.NumberY,
                                                               _gamingModel.GamingRenderConfig.stencilTextureSize),
                        zoomLevel);
    // Comparing indices first avoids selecting the current group again.
    if (target->MyGroup && target->MyGroup->Index != _groupListController.selectedIndex())
        _groupListController.OnSelectGroup(target->MyGroup->Index);
    return true;
}

bool PaintingHints::OnClickItemTips(const level::LevelGroupData* currentPlan) {
    if (!FocusToNextArea(currentPlan)) {
        _bus.SendEvent(app::ComEventShowToast{kNothingToFocus, 0});
        return false;
    }
    _playerModel.UseItemTipsConfirm();
    const std::int32_t used = _appModel.CurrentUseTipsCount.Add(1);
    _gamingModel.SingleUseTipsCount += 1;
    // The event carries the total returned by Add, which already includes this hint.
    if (_appModel.IsFirst24Hours()) analytics::EventTracker::UseItemsFirst24Hours(used);
    return true;
}

}  // namespace hp::painting
