#include "screens/shell/DragEventTransfer.h"

#include <cmath>

namespace hp::screens {

template <typename Forward>
void DragEventTransfer::ForEachTarget(Forward forward) {
    if (ui::ScrollRect* outer = target.Get()) forward(*outer);
    if (hasSsv)
        if (ui::RecyclingList* pager = target2.Get()) forward(pager->Scroll());
    if (hasSsvGrid)
        if (ui::RecyclingStaggeredGrid* grid = target3.Get()) forward(grid->Scroll());
}

void DragEventTransfer::OnBeginDrag(ui::PointerEventData& event) {
    const float along = horizontalFirst ? event.Delta.x : event.Delta.y;
    if (std::abs(along) >= static_cast<float>(deltaTrigger)) return;
    ForEachTarget([&event](ui::ScrollRect& scroll) { scroll.OnBeginDrag(event); });
}

void DragEventTransfer::OnDrag(ui::PointerEventData& event) {
    ForEachTarget([&event](ui::ScrollRect& scroll) { scroll.OnDrag(event); });
}

void DragEventTransfer::OnEndDrag(ui::PointerEventData& event) {
    ForEachTarget([&event](ui::ScrollRect& scroll) { scroll.OnEndDrag(event); });
}

}  // namespace hp::screens
