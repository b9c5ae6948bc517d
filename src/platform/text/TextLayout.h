// TextLayout: a UTF-8 text laid out at a size, colour and alignment, optionally wrapped and with the
// rich-text tags of RichText.h. Layout space has y up; the origin is the anchor the alignment names: the
// left, centre or right of each line, and the top, middle or bottom of the block of lines, offset by whole
// pixels so that glyphs stay on the pixel grid. A UI text puts the origin at that point of its rect. Lines
// break at '\n' and, with a wrap width, at the last space that fits (a word longer than the line breaks
// between letters). Glyphs are taken from the atlas, rasterised on first use. A layout refers to its
// atlas, which must outlive it. Main thread only (it writes the atlas).
//
//   auto layout = text::TextLayout::Build(atlas, sans, "Regions <color=#FF9B7E>42</color>", style);
//   layout.PreferredWidth();            // the widest line, layout units
//   text::GlyphStream glyphs = layout.Stream(0);
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/Math.h"
#include "platform/text/FontFamily.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/GlyphStream.h"

namespace hp::text {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float Size = 30;  // em size, layout units
    gfx::Color Color;
    bool Bold = false;
    HorizontalAlign Horizontal = HorizontalAlign::Left;
    VerticalAlign Vertical = VerticalAlign::Top;
    float WrapWidth = 0;  // layout units; 0 breaks lines only at '\n'
    bool RichText = true;
    // Atlas pixels per layout unit (the canvas scale), so that glyphs are rasterised at the size they
    // show. Sizes are rounded to whole pixels and capped at kMaxPixelSize.
    float PixelsPerUnit = 1;
};

inline constexpr int kMaxPixelSize = 512;

// One glyph's rectangle in layout space and its texel rect in the atlas.
struct GlyphQuad {
    float Left = 0, Bottom = 0, Right = 0, Top = 0;
    AtlasGlyph Glyph;
    gfx::Color Color;
};

class TextLayout {
public:
    static TextLayout Build(GlyphAtlas& atlas, const FontFamily& family, std::string_view text, const TextStyle& style);

    // The widest line's advance and the lines' summed heights, layout units; 0 × 0 for an empty text.
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }
    int LineCount() const { return _lineCount; }

    // Every glyph with ink, in text order.
    const std::vector<GlyphQuad>& Quads() const { return _quads; }
    // The atlas pages the quads use, ascending.
    std::vector<int> Pages() const;

    // The quads on `page` as triangles, with uvs of the atlas as it is now. At most 16384 glyphs fit
    // 16-bit indices; the rest are left out and logged.
    GlyphStream Stream(int page = 0) const;

private:
    explicit TextLayout(const GlyphAtlas& atlas) : _atlas(&atlas) {}

    const GlyphAtlas* _atlas;
    std::vector<GlyphQuad> _quads;
    float _preferredWidth = 0;
    float _preferredHeight = 0;
    int _lineCount = 0;
};

}  // namespace hp::text
