// Graphic: the base of the components that draw (Image, RawImage, Text). A graphic has a colour, which
// tints what it draws, and may be a raycast target, which is what pointer input hits. Its canvas calls
// Populate when it builds the frame's draw list, in hierarchy order. Owned by its node; main thread only.
#pragma once

#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/DrawContext.h"

namespace hp::ui {

class Graphic : public Component {
public:
    explicit Graphic(Node& node) : Component(node, Role::Graphic) {}

    gfx::Color Color() const { return _color; }
    void SetColor(gfx::Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // A multiplier of the colour owned by a widget's state (a button's pressed tint), kept apart from
    // the colour so that the two never overwrite each other.
    gfx::Color StateTint() const { return _stateTint; }
    void SetStateTint(gfx::Color tint) { _stateTint = tint; }
    // The colour as drawn: Color × StateTint.
    gfx::Color DrawColor() const {
        return {_color.r * _stateTint.r, _color.g * _stateTint.g, _color.b * _stateTint.b, _color.a * _stateTint.a};
    }

    virtual void Populate(DrawContext& context) = 0;
    // Whether a point in local units hits this graphic; the node's whole rect by default.
    virtual bool HitTest(gfx::Vector2 local) const;

private:
    gfx::Color _color{1, 1, 1, 1};
    gfx::Color _stateTint{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace hp::ui
