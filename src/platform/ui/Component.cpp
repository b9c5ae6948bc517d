#include "platform/ui/Component.h"

#include "platform/ui/Node.h"

namespace hp::ui {

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Refresh();
}

bool Component::IsActiveAndEnabled() const { return _enabled && _node->ActiveInHierarchy(); }

std::weak_ptr<Node> Component::Lifetime() const { return _node->Lifetime(); }

void Component::Refresh() {
    const bool live = IsActiveAndEnabled();
    if (live == _live) return;
    _live = live;
    if (live) {
        OnEnable();
    } else {
        OnDisable();
    }
}

}  // namespace hp::ui
