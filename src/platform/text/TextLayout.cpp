#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "platform/Assert.h"
#include "platform/log/Log.h"
#include "platform/text/RichText.h"
#include "platform/text/detail/Utf8.h"

namespace hp::text {

namespace {

// 16-bit indices address 65536 vertices, four per glyph.
constexpr std::size_t kMaxGlyphsPerStream = 16384;

struct Item {
    char32_t codepoint = 0;
    FontFace* face = nullptr;
    int pixelSize = 0;
    std::uint32_t glyphIndex = 0;
    const AtlasGlyph* glyph = nullptr;
    gfx::Color color;
};

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
    float ascender = 0;
    float below = 0;  // from the baseline down to the next line's top
};

const AtlasGlyph kLineBreak;

// The spaces a line may break at; a no-break space (U+00A0) is not one of them.
bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000; }

int PixelSizeOf(float size, float pixelsPerUnit) {
    const long pixels = std::lround(size * pixelsPerUnit);
    return static_cast<int>(std::clamp<long>(pixels, 1, kMaxPixelSize));
}

class LineBuilder {
public:
    LineBuilder(std::vector<Item>& items, float wrapPixels) : _items(items), _wrap(wrapPixels) {}

    std::vector<Line> Break() {
        std::size_t start = 0;
        std::size_t lastSpace = 0;
        bool haveSpace = false;
        float width = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            const Item& item = _items[i];
            if (item.codepoint == '\n') {
                Close(start, i, false);
                start = i + 1;
                width = 0;
                haveSpace = false;
                continue;
            }
            const bool space = IsSpace(item.codepoint);
            float step = Step(start, i);
            while (_wrap > 0 && !space && i > start && width + step > _wrap) {
                if (haveSpace && lastSpace > start) {
                    Close(start, lastSpace, true);
                    start = lastSpace + 1;
                } else {
                    Close(start, i, true);
                    start = i;
                }
                haveSpace = false;
                width = Measure(start, i);
                step = Step(start, i);
            }
            if (space) {
                lastSpace = i;
                haveSpace = true;
            }
            width += step;
        }
        Close(start, _items.size(), false);
        return std::move(_lines);
    }

    // The pen adjustment before item `i` of a line that starts at `start`: kerning with the glyph before
    // it on the line, when both are of one face and size.
    float Kern(std::size_t start, std::size_t i) const {
        if (i == start) return 0;
        const Item& before = _items[i - 1];
        const Item& item = _items[i];
        if (before.face != item.face || before.pixelSize != item.pixelSize || !item.face->HasKerning()) return 0;
        return item.face->Kerning(item.pixelSize, before.glyphIndex, item.glyphIndex);
    }
    float Step(std::size_t start, std::size_t i) const { return Kern(start, i) + _items[i].glyph->Advance; }

private:
    float Measure(std::size_t begin, std::size_t end) const {
        float width = 0;
        for (std::size_t i = begin; i < end; ++i) width += Step(begin, i);
        return width;
    }

    void Close(std::size_t begin, std::size_t end, bool wrapped) {
        // A line ended by wrapping loses its trailing spaces, so that it aligns by its last word.
        if (wrapped) {
            while (end > begin && IsSpace(_items[end - 1].codepoint)) --end;
        }
        Line line{begin, end, Measure(begin, end), 0, 0};
        // An empty line takes its height from the line break that ends it, or the text's last glyph.
        const std::size_t first = begin < end ? begin : std::min(end, _items.size() - 1);
        const std::size_t last = begin < end ? end : first + 1;
        for (std::size_t i = first; i < last; ++i) {
            const LineMetrics metrics = MetricsOf(_items[i]);
            line.ascender = std::max(line.ascender, metrics.Ascender);
            line.below = std::max(line.below, metrics.Height - metrics.Ascender);
        }
        _lines.push_back(line);
    }

    LineMetrics MetricsOf(const Item& item) {
        for (const auto& [face, size, metrics] : _metrics) {
            if (face == item.face && size == item.pixelSize) return metrics;
        }
        return std::get<2>(_metrics.emplace_back(item.face, item.pixelSize, item.face->Metrics(item.pixelSize)));
    }

    std::vector<Item>& _items;
    float _wrap;
    std::vector<Line> _lines;
    std::vector<std::tuple<const FontFace*, int, LineMetrics>> _metrics;
};

// The glyphs of the runs in order, each at its run's face, size and colour; a line break is an item without
// a glyph of its own.
std::vector<Item> ShapeRuns(GlyphAtlas& atlas, const FontFamily& family, const std::vector<StyledRun>& runs,
                            std::size_t expected, float pixelsPerUnit) {
    std::vector<Item> items;
    items.reserve(expected);
    for (const StyledRun& run : runs) {
        FontFace& face = family.Face(run.Style.Bold);
        const int pixelSize = PixelSizeOf(run.Style.Size, pixelsPerUnit);
        for (std::size_t position = 0; position < run.Text.size();) {
            const char32_t codepoint = detail::DecodeNext(run.Text, position);
            // Control characters other than the line break have no glyph of their own.
            if (codepoint != '\n' && (codepoint < 0x20 || codepoint == 0x7F)) continue;
            Item item{codepoint, &face, pixelSize, 0, &kLineBreak, run.Style.Color};
            if (codepoint != '\n') {
                item.glyphIndex = face.GlyphIndex(codepoint);
                item.glyph = &atlas.Glyph(face, pixelSize, item.glyphIndex);
            }
            items.push_back(item);
        }
    }
    return items;
}

// The pixels the lines cover: the widest line, and the lines' heights added up.
struct Extent {
    float width = 0;
    float height = 0;
};

Extent ExtentOf(const std::vector<Line>& lines) {
    Extent extent;
    for (const Line& line : lines) {
        extent.height += line.ascender + line.below;
        extent.width = std::max(extent.width, line.width);
    }
    return extent;
}

// The quads of the lines' glyphs in canvas units, each line aligned on its own and the block aligned around
// the origin as the style says.
std::vector<GlyphQuad> PlaceGlyphs(const std::vector<Item>& items, const LineBuilder& builder,
                                   const std::vector<Line>& lines, const TextStyle& style, float height) {
    const float pixelsPerUnit = style.PixelsPerUnit;
    std::vector<GlyphQuad> quads;
    quads.reserve(items.size());
    float top = 0;
    if (style.Vertical == VerticalAlign::Middle) top = std::round(height / 2);
    if (style.Vertical == VerticalAlign::Bottom) top = height;
    for (const Line& line : lines) {
        const float baseline = top - line.ascender;
        float pen = 0;
        if (style.Horizontal == HorizontalAlign::Center) pen = std::round(-line.width / 2);
        if (style.Horizontal == HorizontalAlign::Right) pen = std::round(-line.width);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            pen += builder.Kern(line.begin, i);
            const AtlasGlyph& glyph = *items[i].glyph;
            if (glyph.Page >= 0) {
                GlyphQuad quad;
                quad.Left = (pen + glyph.Left) / pixelsPerUnit;
                quad.Top = (baseline + glyph.Top) / pixelsPerUnit;
                quad.Right = quad.Left + glyph.Width / pixelsPerUnit;
                quad.Bottom = quad.Top - glyph.Height / pixelsPerUnit;
                quad.Glyph = glyph;
                quad.Color = items[i].color;
                quads.push_back(quad);
            }
            pen += glyph.Advance;
        }
        top = baseline - line.below;
    }
    return quads;
}

}  // namespace

TextLayout TextLayout::Build(GlyphAtlas& atlas, const FontFamily& family, std::string_view text,
                             const TextStyle& style) {
    HP_ASSERT(family.Regular, "a FontFamily needs a regular face: load it with FontLibrary::LoadFamily");
    HP_ASSERT(style.PixelsPerUnit > 0, "TextStyle::PixelsPerUnit must be positive");
    TextLayout layout(atlas);
    const RunStyle base{style.Size, style.Color, style.Bold};
    const bool tagged = style.RichText && text.find('<') != std::string_view::npos;
    const std::vector<StyledRun> runs = tagged ? ParseRichText(text, base) : std::vector<StyledRun>{{text, base}};
    std::vector<Item> items = ShapeRuns(atlas, family, runs, text.size(), style.PixelsPerUnit);
    if (items.empty()) return layout;

    LineBuilder builder(items, style.WrapWidth * style.PixelsPerUnit);
    const std::vector<Line> lines = builder.Break();
    const Extent extent = ExtentOf(lines);
    layout._quads = PlaceGlyphs(items, builder, lines, style, extent.height);
    layout._preferredWidth = extent.width / style.PixelsPerUnit;
    layout._preferredHeight = extent.height / style.PixelsPerUnit;
    layout._lineCount = static_cast<int>(lines.size());
    return layout;
}

std::vector<int> TextLayout::Pages() const {
    std::set<int> pages;
    for (const GlyphQuad& quad : _quads) pages.insert(quad.Glyph.Page);
    return {pages.begin(), pages.end()};
}

GlyphStream TextLayout::Stream(int page) const {
    GlyphStream stream;
    std::size_t count = 0;
    for (const GlyphQuad& quad : _quads) count += quad.Glyph.Page == page;
    if (count > kMaxGlyphsPerStream) {
        log::Warn("text: {} glyphs on atlas page {} exceed the {} of one stream; the rest are not drawn", count, page,
                  kMaxGlyphsPerStream);
        count = kMaxGlyphsPerStream;
    }
    stream.Vertices.reserve(count * 4);
    stream.Indices.reserve(count * 6);
    for (const GlyphQuad& quad : _quads) {
        if (quad.Glyph.Page != page) continue;
        if (stream.Vertices.size() == count * 4) break;
        const UvRect uv = _atlas->UvOf(quad.Glyph);
        const gfx::Color& c = quad.Color;
        const auto first = static_cast<std::uint16_t>(stream.Vertices.size());
        stream.Vertices.push_back({{quad.Left, quad.Bottom, 0}, {c.r, c.g, c.b, c.a}, {uv.U0, uv.V1}});
        stream.Vertices.push_back({{quad.Right, quad.Bottom, 0}, {c.r, c.g, c.b, c.a}, {uv.U1, uv.V1}});
        stream.Vertices.push_back({{quad.Right, quad.Top, 0}, {c.r, c.g, c.b, c.a}, {uv.U1, uv.V0}});
        stream.Vertices.push_back({{quad.Left, quad.Top, 0}, {c.r, c.g, c.b, c.a}, {uv.U0, uv.V0}});
        for (int offset : {0, 1, 2, 2, 3, 0}) stream.Indices.push_back(static_cast<std::uint16_t>(first + offset));
    }
    return stream;
}

}  // namespace hp::text
