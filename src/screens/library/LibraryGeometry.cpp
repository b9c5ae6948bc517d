#include "screens/library/LibraryGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace hp::screens {

GridSlot GridSlotAt(int index, int loaded, int perRow, bool waiting) {
    if (index < 0) return GridSlot::None;
    if (waiting && loaded <= 0) {
        const int placeholders = kPlaceholderRows * perRow;
        if (index < placeholders) return GridSlot::Placeholder;
        return index == placeholders ? GridSlot::Footer : GridSlot::None;
    }
    if (index < loaded) return GridSlot::Level;
    const int beyond = index - loaded;
    const int fillers = (perRow - loaded % perRow) % perRow;
    if (beyond < fillers) return GridSlot::Filler;
    return beyond == fillers ? GridSlot::Footer : GridSlot::None;
}

int GridItemCount(int loaded, int perRow, bool waiting) {
    if (waiting && loaded <= 0) return kPlaceholderRows * perRow + perRow;
    return std::max(loaded, 0) + perRow;
}

std::optional<float> CategoryScrollTarget(float x, float width, float contentWidth, float viewWidth) {
    const float target = x + width / 2 - viewWidth / 2;
    if (target < 0) return 0.0f;
    if (target + viewWidth <= contentWidth) return -target;
    if (contentWidth > viewWidth) return -(contentWidth - viewWidth);
    return std::nullopt;
}

std::optional<PagerSwitch> PlanPagerSwitch(int snapped, int target, int count) {
    if (snapped < 0 || snapped == target || snapped >= count) return std::nullopt;
    const int distance = target - snapped;
    const int direction = distance > 0 ? 1 : -1;
    if (std::abs(distance) == 1) return PagerSwitch{snapped, static_cast<float>(distance), target};
    return PagerSwitch{target - direction, 0, target};
}

float HeaderBackgroundAlpha(float position) { return position > 0.5f ? 1.0f : std::max(2 * position, 0.2f); }

float HeaderGroupAlpha(float position) {
    const float above = position - 0.2f;
    if (above > 0.2f) return 1.0f;
    return std::max(above / 0.2f, 0.0f);
}

bool HeaderTakesTouches(float groupAlpha) { return groupAlpha >= 0.1f; }

}  // namespace hp::screens
