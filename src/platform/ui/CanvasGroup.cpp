#include "platform/ui/CanvasGroup.h"

#include "platform/ui/Node.h"

namespace hp::ui {

bool CanvasGroup::InteractableAt(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent())
        for (const auto& component : at->Components())
            if (component->GetRole() == Component::Role::CanvasGroup && component->Enabled() &&
                !static_cast<const CanvasGroup&>(*component).Interactable())
                return false;
    return true;
}

}  // namespace hp::ui
