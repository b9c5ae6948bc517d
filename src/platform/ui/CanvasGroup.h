// CanvasGroup: fades and gates a whole subtree. Its alpha multiplies down the tree with the alpha of the
// groups above; a group that is not interactable makes every button below it ignore presses (they still
// stop the pointer); a group that does not block raycasts lets the pointer pass through its subtree to
// whatever lies below. Owned by its node; main thread only.
#pragma once

#include "platform/ui/Component.h"

namespace hp::ui {

class CanvasGroup : public Component {
public:
    explicit CanvasGroup(Node& node, float alpha = 1) : Component(node, Role::CanvasGroup), _alpha(alpha) {}

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // Whether every enabled group on `node` and above it is interactable.
    static bool InteractableAt(const Node& node);

private:
    float _alpha;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace hp::ui
