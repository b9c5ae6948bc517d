// Rect and Transform2: the plain geometry of the node tree. A Rect is axis-aligned in some node's units;
// a Transform2 maps one node's local units onto another's by a scale and an offset (the tree has no
// rotation, so this is all a rect transform needs). Values; any thread.
#pragma once

#include <algorithm>

#include "platform/gfx/Math.h"

namespace hp::ui {

struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;  // X, Y: the lower-left corner

    static Rect FromMinMax(gfx::Vector2 min, gfx::Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    gfx::Vector2 Min() const { return {X, Y}; }
    gfx::Vector2 Max() const { return {X + Width, Y + Height}; }
    gfx::Vector2 Center() const { return {X + Width / 2, Y + Height / 2}; }
    gfx::Vector2 Size() const { return {Width, Height}; }
    // Edges count as inside, as a press on a button's border should.
    bool Contains(gfx::Vector2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }
    // The overlap; an empty rect (zero size) when there is none.
    Rect Intersect(const Rect& other) const {
        const float x0 = std::max(X, other.X), y0 = std::max(Y, other.Y);
        const float x1 = std::min(X + Width, other.X + other.Width), y1 = std::min(Y + Height, other.Y + other.Height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// p ↦ p × Scale + Offset.
struct Transform2 {
    gfx::Vector2 Scale{1, 1};
    gfx::Vector2 Offset;

    friend bool operator==(const Transform2&, const Transform2&) = default;

    gfx::Vector2 Apply(gfx::Vector2 p) const { return {p.x * Scale.x + Offset.x, p.y * Scale.y + Offset.y}; }
    // The inverse; a zero scale maps everything onto the offset's point instead of dividing by zero.
    gfx::Vector2 ApplyInverse(gfx::Vector2 p) const {
        return {Scale.x != 0 ? (p.x - Offset.x) / Scale.x : 0, Scale.y != 0 ? (p.y - Offset.y) / Scale.y : 0};
    }
    Rect Apply(const Rect& r) const {
        const gfx::Vector2 a = Apply(r.Min()), b = Apply(r.Max());
        return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    // (this × inner) applies `inner` first.
    Transform2 operator*(const Transform2& inner) const {
        return {{Scale.x * inner.Scale.x, Scale.y * inner.Scale.y}, Apply(inner.Offset)};
    }
};

}  // namespace hp::ui
