#include "platform/ui/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/detail/DrawList.h"

namespace hp::ui {

namespace {

std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

detail::ShapeKind KindOf(QuadShape::Kind kind) {
    switch (kind) {
        case QuadShape::Kind::RoundedRect: return detail::ShapeKind::RoundedRect;
        case QuadShape::Kind::Ring: return detail::ShapeKind::Ring;
        case QuadShape::Kind::None: break;
    }
    return detail::ShapeKind::Plain;
}

}  // namespace

void DrawContext::Add(const Quad& quad) {
    const float alpha = quad.Color.a * _alpha;
    if (alpha <= 0 || quad.Area.Width == 0 || quad.Area.Height == 0) return;
    if (quad.Fill.Amount <= 0) return;
    const Rect onCanvas = _toCanvas.Apply(quad.Area);
    const Rect visible = onCanvas.Intersect(_clip);
    if (visible.Width <= 0 || visible.Height <= 0) return;

    const Rect& shape = quad.ShapeRect.Width > 0 || quad.ShapeRect.Height > 0 ? quad.ShapeRect : quad.Area;
    const gfx::Vector2 center = shape.Center();
    const gfx::Vector2 half{shape.Width / 2, shape.Height / 2};
    const float kind = static_cast<float>(KindOf(quad.Shape.ShapeKind));
    const float radial = quad.Fill.Amount >= 1 ? 2.0f : quad.Fill.Amount;
    const std::uint8_t color[4] = {ToByte(quad.Color.r), ToByte(quad.Color.g), ToByte(quad.Color.b), ToByte(alpha)};

    const gfx::Vector2 corners[4] = {quad.Area.Min(),
                                     {quad.Area.X + quad.Area.Width, quad.Area.Y},
                                     quad.Area.Max(),
                                     {quad.Area.X, quad.Area.Y + quad.Area.Height}};
    const gfx::Vector2 uvs[4] = {
        quad.Uv.Min(), {quad.Uv.X + quad.Uv.Width, quad.Uv.Y}, quad.Uv.Max(), {quad.Uv.X, quad.Uv.Y + quad.Uv.Height}};
    std::array<detail::UiVertex, 4> vertices;
    for (int i = 0; i < 4; ++i) {
        const gfx::Vector2 position = _toCanvas.Apply(corners[i]);
        detail::UiVertex& v = vertices[i];
        v.Position[0] = position.x;
        v.Position[1] = position.y;
        std::copy(std::begin(color), std::end(color), v.Color);
        v.Uv[0] = uvs[i].x;
        v.Uv[1] = uvs[i].y;
        v.Local[0] = corners[i].x - center.x;
        v.Local[1] = corners[i].y - center.y;
        v.Local[2] = half.x;
        v.Local[3] = half.y;
        v.Shape[0] = kind;
        v.Shape[1] = quad.Shape.CornerRadius;
        v.Shape[2] = quad.Shape.RingThickness;
        v.Shape[3] = quad.Shape.Softness;
        v.Fill[0] = radial;
        v.Fill[1] = quad.Fill.StartAngle;
        v.Fill[2] = quad.Fill.Clockwise ? -1.0f : 1.0f;
        v.Fill[3] = quad.Texture ? 1.0f : 0.0f;
        v.Clip[0] = _clip.X;
        v.Clip[1] = _clip.Y;
        v.Clip[2] = _clip.X + _clip.Width;
        v.Clip[3] = _clip.Y + _clip.Height;
    }
    _list.AddQuad(vertices, quad.Texture, visible);
}

void DrawContext::AddMesh(const gfx::Mesh& mesh, gfx::Material& material, float alpha, const Rect& localBounds) {
    const float shown = alpha * _alpha;
    if (shown <= 0) return;
    const Rect visible = _toCanvas.Apply(localBounds).Intersect(_clip);
    if (visible.Width <= 0 || visible.Height <= 0) return;
    const Transform2 fromCorner{{1, 1}, _localRect.Min()};
    _list.AddMesh({&mesh, &material, _toCanvas * fromCorner, shown, _clip}, visible);
}

}  // namespace hp::ui
