#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Node.h"

namespace hp::ui {

namespace {

text::HorizontalAlign HorizontalOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter: return text::HorizontalAlign::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight: return text::HorizontalAlign::Right;
        default: return text::HorizontalAlign::Left;
    }
}

text::VerticalAlign VerticalOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight: return text::VerticalAlign::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight: return text::VerticalAlign::Bottom;
        default: return text::VerticalAlign::Top;
    }
}

// The point of the rect that the layout's origin sits on.
gfx::Vector2 OriginIn(const Rect& rect, TextAnchor anchor) {
    gfx::Vector2 origin{rect.X, rect.Y + rect.Height};
    const auto horizontal = HorizontalOf(anchor);
    const auto vertical = VerticalOf(anchor);
    if (horizontal == text::HorizontalAlign::Center) origin.x = rect.X + rect.Width / 2;
    if (horizontal == text::HorizontalAlign::Right) origin.x = rect.X + rect.Width;
    if (vertical == text::VerticalAlign::Middle) origin.y = rect.Y + rect.Height / 2;
    if (vertical == text::VerticalAlign::Bottom) origin.y = rect.Y;
    return origin;
}

}  // namespace

Text::Text(Node& node, std::string text, float size, gfx::Color color)
    : Graphic(node), _text(std::move(text)), _size(size) {
    SetColor(color);
}

float Text::CurrentPixelsPerUnit() const {
    const Canvas* canvas = GetNode().GetCanvas();
    if (!canvas) return 1;
    const float scale = canvas->ScaleFactor() * GetNode().LocalToCanvas().Scale.y;
    return scale > 0 ? scale : 1;
}

bool Text::EnsureLayout(float pixelsPerUnit, float rectWidth) {
    Canvas* canvas = GetNode().GetCanvas();
    if (!canvas) return false;
    // Rounded so that a scale animation does not lay out every frame for invisible differences.
    const float ppu = std::max(0.01f, std::round(pixelsPerUnit * 100) / 100);
    Key key{_text, _size, _bold, _font, _alignment, _wrap ? std::max(rectWidth, 0.0f) : 0, _richText, Color(), ppu};
    if (_layout && _key == key) return true;
    UiResources& resources = canvas->Resources();
    text::TextStyle style;
    style.Size = _size;
    style.Color = Color();
    style.Bold = _bold;
    style.Horizontal = HorizontalOf(_alignment);
    style.Vertical = VerticalOf(_alignment);
    style.WrapWidth = key.wrapWidth;
    style.RichText = _richText;
    style.PixelsPerUnit = ppu;
    _layout = text::TextLayout::Build(resources.Atlas(), resources.Family(_font), _text, style);
    _key = std::move(key);
    return true;
}

float Text::PreferredWidth() {
    return EnsureLayout(CurrentPixelsPerUnit(), GetNode().LocalRect().Width) ? _layout->PreferredWidth() : 0;
}

float Text::PreferredHeight() {
    return EnsureLayout(CurrentPixelsPerUnit(), GetNode().LocalRect().Width) ? _layout->PreferredHeight() : 0;
}

const text::TextLayout* Text::Layout() {
    if (!EnsureLayout(CurrentPixelsPerUnit(), GetNode().LocalRect().Width)) return nullptr;
    return &*_layout;
}

void Text::Populate(DrawContext& context) {
    const Rect& rect = context.LocalRect();
    if (_text.empty() || !EnsureLayout(context.PixelsPerUnit(), rect.Width)) return;
    UiResources& resources = GetNode().GetCanvas()->Resources();
    const text::GlyphAtlas& atlas = resources.Atlas();
    const gfx::Vector2 origin = OriginIn(rect, _alignment);
    const gfx::Color tint = StateTint();
    for (const text::GlyphQuad& glyph : _layout->Quads()) {
        const gfx::Texture* page = resources.TextRenderer().PageTexture(glyph.Glyph.Page);
        if (!page) {
            // A page the renderer has not seen yet: give it a texture now, filled in before the draw.
            resources.TextRenderer().SyncAtlas();
            page = resources.TextRenderer().PageTexture(glyph.Glyph.Page);
            if (!page) continue;
        }
        const text::UvRect uv = atlas.UvOf(glyph.Glyph);
        Quad quad;
        quad.Area = {origin.x + glyph.Left, origin.y + glyph.Bottom, glyph.Right - glyph.Left,
                     glyph.Top - glyph.Bottom};
        quad.Uv = {uv.U0, uv.V1, uv.U1 - uv.U0, uv.V0 - uv.V1};
        quad.Color = {glyph.Color.r * tint.r, glyph.Color.g * tint.g, glyph.Color.b * tint.b, glyph.Color.a * tint.a};
        quad.Texture = page;
        context.Add(quad);
    }
}

}  // namespace hp::ui
