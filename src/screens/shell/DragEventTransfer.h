// DragEventTransfer: put on an inner element that takes drags itself (a banner, a tab bar), it passes
// every drag it receives on to the scroll areas around it — the outer scroll area, and a recycling pager
// and a recycling grid when it has them. A drag's start is passed on only when that first movement along
// the primary axis (horizontal unless told otherwise) is below the trigger, so a clear swipe along the
// element stays with it; the moves and the end always go on. Owned by its node; main thread only.
#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Handle.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"

namespace hp::screens {

class DragEventTransfer : public ui::Component,
                          public ui::IBeginDragHandler,
                          public ui::IDragHandler,
                          public ui::IEndDragHandler {
public:
    explicit DragEventTransfer(ui::Node& node) : Component(node) {}

    void OnBeginDrag(ui::PointerEventData& event) override;
    void OnDrag(ui::PointerEventData& event) override;
    void OnEndDrag(ui::PointerEventData& event) override;

    ui::Handle<ui::ScrollRect> target;
    ui::Handle<ui::RecyclingList> target2;
    ui::Handle<ui::RecyclingStaggeredGrid> target3;
    bool horizontalFirst = true;
    bool hasSsv = false;
    bool hasSsvGrid = false;
    int deltaTrigger = 4;  // pixels

private:
    template <typename Forward>
    void ForEachTarget(Forward forward);
};

}  // namespace hp::screens
