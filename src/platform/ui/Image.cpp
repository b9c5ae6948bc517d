#include "platform/ui/Image.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/Node.h"

namespace hp::ui {

gfx::Vector2 Sprite::NativeSize() const {
    if (!Texture) return {};
    if (Texels.Width > 0 && Texels.Height > 0) return Texels.Size();
    return {static_cast<float>(Texture->Width()), static_cast<float>(Texture->Height())};
}

Rect Sprite::Uv() const {
    if (!Texture || Texels.Width <= 0 || Texels.Height <= 0) return {0, 0, 1, 1};
    const float width = static_cast<float>(Texture->Width()), height = static_cast<float>(Texture->Height());
    return {Texels.X / width, Texels.Y / height, Texels.Width / width, Texels.Height / height};
}

Image::Image(Node& node, gfx::Color color) : Graphic(node) { SetColor(color); }

void Image::SetNativeSize() {
    if (!_sprite.IsSet()) return;
    Node& node = GetNode();
    const gfx::Vector2 native = _sprite.NativeSize();
    const Rect rect = node.LocalRect();
    // Only the part beyond the anchors' span is ours to set.
    node.SizeDelta = {node.SizeDelta.x + native.x - rect.Width, node.SizeDelta.y + native.y - rect.Height};
}

void Image::SetFill(FillMethod method, FillOrigin origin, bool clockwise) {
    _fillMethod = method;
    _fillOrigin = origin;
    _fillClockwise = clockwise;
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::Populate(DrawContext& context) {
    const Rect rect = context.LocalRect();
    Quad quad;
    quad.Area = rect;
    quad.ShapeRect = rect;
    quad.Uv = _sprite.Uv();
    quad.Color = DrawColor();
    quad.Texture = _sprite.Texture.get();
    switch (_shape.ShapeKind) {
        case ImageShape::Kind::Rect: break;
        case ImageShape::Kind::RoundedRect:
            quad.Shape = {QuadShape::Kind::RoundedRect, _shape.CornerRadius, 0, 0};
            break;
        case ImageShape::Kind::Ring:
            quad.Shape = {QuadShape::Kind::Ring, _shape.CornerRadius, _shape.Thickness, 0};
            break;
        case ImageShape::Kind::Shadow: {
            // The blur spreads half outside the rect, so the quad grows to hold it.
            const float spread = _shape.Blur / 2;
            quad.Area = {rect.X - spread, rect.Y - spread, rect.Width + 2 * spread, rect.Height + 2 * spread};
            quad.Shape = {QuadShape::Kind::RoundedRect, _shape.CornerRadius, 0, _shape.Blur};
            quad.Texture = nullptr;
            break;
        }
    }

    const float amount = _fillAmount;
    const Rect uv = quad.Uv;
    switch (_fillMethod) {
        case FillMethod::None: break;
        case FillMethod::Horizontal:
            quad.Area.Width *= amount;
            quad.Uv.Width *= amount;
            if (_fillOrigin == FillOrigin::Right) {
                quad.Area.X = rect.X + rect.Width - quad.Area.Width;
                quad.Uv.X = uv.X + uv.Width - quad.Uv.Width;
            }
            break;
        case FillMethod::Vertical:
            quad.Area.Height *= amount;
            quad.Uv.Height *= amount;
            if (_fillOrigin == FillOrigin::Top) {
                quad.Area.Y = rect.Y + rect.Height - quad.Area.Height;
                quad.Uv.Y = uv.Y + uv.Height - quad.Uv.Height;
            }
            break;
        case FillMethod::Radial360: {
            constexpr float pi = std::numbers::pi_v<float>;
            float start = -pi / 2;
            if (_fillOrigin == FillOrigin::Right) start = 0;
            if (_fillOrigin == FillOrigin::Top) start = pi / 2;
            if (_fillOrigin == FillOrigin::Left) start = pi;
            quad.Fill = {amount, start, _fillClockwise};
            break;
        }
    }
    context.Add(quad);
}

}  // namespace hp::ui
