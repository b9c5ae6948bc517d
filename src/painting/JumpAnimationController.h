// JumpAnimationController: bobs its node up and down around the height it had when the component was
// added, 5 units either way, for icons that call for attention. Owned by its node; main thread only.
#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Node.h"

namespace hp::painting {

class JumpAnimationController : public ui::Component {
public:
    explicit JumpAnimationController(ui::Node& node) : Component(node), _restY(node.AnchoredPosition.y) {}

    void Update(float frameSeconds) override;

private:
    float _restY;
    float _timer = 0;
};

}  // namespace hp::painting
