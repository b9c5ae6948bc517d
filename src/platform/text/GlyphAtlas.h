// GlyphAtlas: glyphs rasterised on demand, at any pixel size, packed into square pages of 8-bit coverage,
// or of signed distances in an atlas made for text that is magnified.
// A page starts at AtlasOptions::InitialSide and doubles, keeping every glyph at its texel position, until
// MaxSide; then a new page opens. Glyph rects are kept in texels, so uvs taken from UvOf after a page grew
// are right again; uvs copied earlier are stale once Version() has changed. The CPU side stands alone;
// TextRenderer uploads the pages. Owned by whoever draws text (one atlas for the UI); main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/text/FontFace.h"

namespace hp::text {

struct AtlasOptions {
    int InitialSide = 256;
    // 2048 is the largest texture every OpenGL ES 3.0 device must support.
    int MaxSide = 2048;
    // 2 to 32: every glyph is kept as a signed distance field of this spread in pixels instead of coverage
    // (FontFace::Rasterize says how the texels read), for text drawn far larger than it was rasterised.
    // 0: coverage.
    int DistanceFieldSpread = 0;
};

// Where a glyph lies in the atlas and how it sits on the pen.
struct AtlasGlyph {
    int Page = -1;  // -1: nothing to draw (a space, or a glyph that could not be rasterised or placed)
    int X = 0;      // texel rect on the page; row 0 is the first row of the coverage (v = 0)
    int Y = 0;
    int Width = 0;
    int Height = 0;
    int Left = 0;  // from the pen to the bitmap's left column, pixels
    int Top = 0;   // from the baseline up to the bitmap's top row, pixels
    float Advance = 0;
};

struct UvRect {
    float U0 = 0, V0 = 0;  // the texel rect's first column and row
    float U1 = 0, V1 = 0;  // one past its last column and row
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(AtlasOptions options = {});

    // The glyph of `face` at `pixelSize`, rasterised and placed when first asked for. The reference stays
    // valid for the atlas's lifetime.
    const AtlasGlyph& Glyph(FontFace& face, int pixelSize, std::uint32_t glyphIndex);

    int PageCount() const { return static_cast<int>(_pages.size()); }
    int PageSide(int page) const { return _pages[page].side; }
    // PageSide² coverage bytes, row by row from v = 0.
    std::span<const std::uint8_t> PageCoverage(int page) const { return _pages[page].coverage; }
    // Changes with every write to the page, so an uploader knows when to upload again.
    std::uint64_t PageRevision(int page) const { return _pages[page].revision; }

    // Changes whenever a page grows or a page is added: uvs derived before are stale.
    std::uint64_t Version() const { return _version; }

    UvRect UvOf(const AtlasGlyph& glyph) const;

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;  // columns taken from the left
    };
    struct Page {
        int side = 0;
        std::vector<std::uint8_t> coverage;
        std::vector<Shelf> shelves;
        int shelvesBottom = 0;  // first row below the last shelf
        std::uint64_t revision = 0;
    };
    struct Spot {
        int page = -1;
        int x = 0;
        int y = 0;
    };

    // Room for a bitmap of `width` × `height` texels plus padding, growing or adding pages as needed.
    Spot Place(int width, int height);
    bool PlaceOnPage(Page& page, int width, int height, Spot& spot);
    void Grow(Page& page);

    AtlasOptions _options;
    std::vector<Page> _pages;
    std::unordered_map<std::uint64_t, AtlasGlyph> _glyphs;
    std::uint64_t _version = 0;
};

}  // namespace hp::text
