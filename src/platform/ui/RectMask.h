// RectMask: clips its subtree, drawing and pointer input alike, to its node's rect — the viewport of a
// scroll area. Masks nest: a node is clipped to the overlap of every mask above it. Owned by its node;
// main thread only.
#pragma once

#include "platform/ui/Component.h"

namespace hp::ui {

class RectMask : public Component {
public:
    explicit RectMask(Node& node) : Component(node, Role::RectMask) {}
};

}  // namespace hp::ui
