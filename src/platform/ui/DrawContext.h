// DrawContext: what a Graphic draws into while its canvas builds the frame's draw list — the node's rect
// and placement on the canvas, the alpha of the canvas groups above it and the clip of the masks above
// it. A graphic describes quads (or a mesh of its own) in its node's local units; the context places, fades
// and clips them.
// Lives for one Populate call; main thread only.
#pragma once

#include <numbers>

#include "platform/gfx/Material.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Geometry.h"

namespace hp::ui {

namespace detail {
class DrawList;
}

// What one quad shows. Without a texture it is the colour alone; with a shape, the shape is cut out of
// the quad (anti-aliased), the shape being centred in ShapeRect.
struct QuadShape {
    enum class Kind { None, RoundedRect, Ring };
    Kind ShapeKind = Kind::None;
    float CornerRadius = 0;   // local units; more than half the short side makes a pill or a circle
    float RingThickness = 0;  // local units, inward from the shape's edge
    float Softness = 0;       // local units of blur across the edge (a soft shadow); 0: a crisp edge
};

struct RadialFill {
    float Amount = 1;                                  // 0..1 of the full turn; 1 shows everything
    float StartAngle = std::numbers::pi_v<float> / 2;  // radians from +x, counter-clockwise
    bool Clockwise = true;
};

struct Quad {
    Rect Area;            // local units
    Rect Uv{0, 0, 1, 1};  // texture coordinates at Area's corners
    Rect ShapeRect;       // the whole shape, local units; Area may cover only part of it (a cut fill)
    gfx::Color Color;     // straight alpha
    const gfx::Texture* Texture = nullptr;
    QuadShape Shape;
    RadialFill Fill;
};

class DrawContext {
public:
    DrawContext(detail::DrawList& list, const Transform2& toCanvas, const Rect& localRect, float alpha,
                const Rect& clip, float pixelsPerCanvasUnit)
        : _list(list),
          _toCanvas(toCanvas),
          _localRect(localRect),
          _alpha(alpha),
          _clip(clip),
          _pixelsPerCanvasUnit(pixelsPerCanvasUnit) {}

    const Rect& LocalRect() const { return _localRect; }
    const Transform2& ToCanvas() const { return _toCanvas; }
    float Alpha() const { return _alpha; }
    // Screen pixels per local unit of this node (vertically), for rasterising glyphs at the size they show.
    float PixelsPerUnit() const { return _pixelsPerCanvasUnit * _toCanvas.Scale.y; }
    // Screen pixels per canvas unit.
    float PixelsPerCanvasUnit() const { return _pixelsPerCanvasUnit; }

    // Quads wholly outside the clip are dropped; the rest are clipped per pixel by the shader.
    void Add(const Quad& quad);
    // A mesh drawn with its own material, in hierarchy order among the quads. Its positions are local
    // units measured from LocalRect's lower-left corner; `localBounds` (local units, same origin as
    // LocalRect) is where it may draw, used to keep the quads it overlaps on their side of it. The canvas
    // sets the material's `hp_Alpha` to `alpha` × the groups above and clips the draw to the masks, so a
    // material belongs to one graphic. Nothing is drawn at zero alpha or when the clip leaves nothing.
    void AddMesh(const gfx::Mesh& mesh, gfx::Material& material, float alpha, const Rect& localBounds);

private:
    detail::DrawList& _list;
    Transform2 _toCanvas;
    Rect _localRect;
    float _alpha;
    Rect _clip;
    float _pixelsPerCanvasUnit;
};

}  // namespace hp::ui
