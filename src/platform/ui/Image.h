// Image: a graphic that draws its node's rect as a texture (a sprite: part of a texture, with a native
// size), as a plain colour, or as a shape the UI shader draws by signed distance — a rounded rectangle,
// a circle or pill, a ring, or a soft shadow — all tinted by its colour and optionally filled only in
// part: from one side (horizontal, vertical) or around the centre (radial, a progress ring). A texture
// inside a shape is cut to it (a thumbnail with round corners). Owned by its node; main thread only.
//
//   auto& ring = node.AddComponent<ui::Image>(theme::kAccent);
//   ring.SetShape(ui::ImageShape::Ring(6));
//   ring.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
//   ring.SetFillAmount(0.37f);
#pragma once

#include <memory>

#include "platform/gfx/Texture.h"
#include "platform/ui/Graphic.h"

namespace hp::ui {

// A texture, or a texel rect of one, shared with whoever else shows it.
struct Sprite {
    std::shared_ptr<const gfx::Texture> Texture;
    Rect Texels;  // empty: the whole texture

    bool IsSet() const { return Texture != nullptr; }
    // Texels' size, or the texture's; 0 × 0 without a texture.
    gfx::Vector2 NativeSize() const;
    Rect Uv() const;
};

struct ImageShape {
    enum class Kind { Rect, RoundedRect, Ring, Shadow };
    // More than half the shorter side, which the shader clamps to a full round end.
    static constexpr float kPill = 1e6f;

    Kind ShapeKind = Kind::Rect;
    float CornerRadius = 0;
    float Thickness = 0;  // a ring's width, inward from the rect's edge
    float Blur = 0;       // a shadow's soft edge, centred on the rect's edge

    static ImageShape Rectangle() { return {}; }
    static ImageShape RoundedRect(float radius) { return {Kind::RoundedRect, radius, 0, 0}; }
    // A circle in a square rect, a pill in any other.
    static ImageShape Circle() { return {Kind::RoundedRect, kPill, 0, 0}; }
    static ImageShape Ring(float thickness, float radius = kPill) { return {Kind::Ring, radius, thickness, 0}; }
    static ImageShape Shadow(float radius, float blur) { return {Kind::Shadow, radius, 0, blur}; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where the fill starts: Left or Right for a horizontal fill, Bottom or Top for a vertical one, any of
// the four for a radial fill (the side of the centre the sweep starts from).
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
public:
    explicit Image(Node& node, gfx::Color color = {1, 1, 1, 1});

    const Sprite& GetSprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    void SetTexture(std::shared_ptr<const gfx::Texture> texture) { _sprite = {std::move(texture), {}}; }
    // Sizes the node to the sprite's texels (one unit each), keeping its anchors.
    void SetNativeSize();

    const ImageShape& Shape() const { return _shape; }
    void SetShape(const ImageShape& shape) { _shape = shape; }

    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFill(FillMethod method, FillOrigin origin = FillOrigin::Bottom, bool clockwise = true);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    void Populate(DrawContext& context) override;

private:
    Sprite _sprite;
    ImageShape _shape;
    FillMethod _fillMethod = FillMethod::None;
    FillOrigin _fillOrigin = FillOrigin::Bottom;
    bool _fillClockwise = true;
    float _fillAmount = 1;
};

}  // namespace hp::ui
