#include "screens/library/LevelListStaggered.h"

#include <utility>

#include "platform/ui/Node.h"
#include "platform/ui/RectMask.h"

namespace hp::screens {

LevelListStaggered::LevelListStaggered(ui::Node& node)
    : Component(node), _grid(node.AddComponent<ui::RecyclingStaggeredGrid>()) {
    node.AddComponent<ui::RectMask>();
    ui::ScrollRect& scroll = _grid.Scroll();
    // Driven by the main area while registered with it; it never starts a drag of its own.
    scroll.m_IsChild = true;
    scroll.Settings().FlingScale = kFlingScale;
}

void LevelListStaggered::SetRoute(ui::ScrollRect& parentScroll, ui::ScrollRect& mainScroll,
                                  std::function<void()> endDragAction) {
    ui::ScrollRect& scroll = _grid.Scroll();
    scroll.SetDragRoute(&parentScroll, &mainScroll);
    scroll.EndDragAction = std::move(endDragAction);
}

}  // namespace hp::screens
