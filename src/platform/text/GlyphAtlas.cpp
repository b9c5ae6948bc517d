#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::text {

namespace {

// One empty texel right of and below every glyph keeps bilinear sampling from bleeding into a neighbour.
constexpr int kPadding = 1;

std::uint64_t KeyOf(const FontFace& face, int pixelSize, std::uint32_t glyphIndex) {
    return (static_cast<std::uint64_t>(face.Id() & 0xFFFF) << 48) |
           (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | glyphIndex;
}

}  // namespace

GlyphAtlas::GlyphAtlas(AtlasOptions options) : _options(options) {
    HP_ASSERT(options.InitialSide > 0 && options.InitialSide <= options.MaxSide,
              "AtlasOptions needs 0 < InitialSide <= MaxSide");
    HP_ASSERT(
        options.DistanceFieldSpread == 0 || (options.DistanceFieldSpread >= 2 && options.DistanceFieldSpread <= 32),
        "AtlasOptions::DistanceFieldSpread is 0 (coverage) or 2 to 32 pixels");
}

const AtlasGlyph& GlyphAtlas::Glyph(FontFace& face, int pixelSize, std::uint32_t glyphIndex) {
    const std::uint64_t key = KeyOf(face, pixelSize, glyphIndex);
    if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;

    AtlasGlyph glyph;
    if (auto bitmap = face.Rasterize(pixelSize, glyphIndex, _options.DistanceFieldSpread)) {
        glyph.Advance = bitmap->Advance;
        glyph.Left = bitmap->Left;
        glyph.Top = bitmap->Top;
        if (bitmap->Width > 0) {
            const Spot spot = Place(bitmap->Width, bitmap->Height);
            if (spot.page < 0) {
                log::Warn("text: glyph {} of {} at {} px ({} x {}) does not fit an atlas page of {}", glyphIndex,
                          face.File().string(), pixelSize, bitmap->Width, bitmap->Height, _options.MaxSide);
            } else {
                Page& page = _pages[spot.page];
                for (int row = 0; row < bitmap->Height; ++row) {
                    std::memcpy(page.coverage.data() + static_cast<std::size_t>(spot.y + row) * page.side + spot.x,
                                bitmap->Coverage.data() + static_cast<std::size_t>(row) * bitmap->Width,
                                static_cast<std::size_t>(bitmap->Width));
                }
                ++page.revision;
                glyph.Page = spot.page;
                glyph.X = spot.x;
                glyph.Y = spot.y;
                glyph.Width = bitmap->Width;
                glyph.Height = bitmap->Height;
            }
        }
    }
    return _glyphs.emplace(key, glyph).first->second;
}

UvRect GlyphAtlas::UvOf(const AtlasGlyph& glyph) const {
    if (glyph.Page < 0) return {};
    const float side = static_cast<float>(_pages[glyph.Page].side);
    return {glyph.X / side, glyph.Y / side, (glyph.X + glyph.Width) / side, (glyph.Y + glyph.Height) / side};
}

GlyphAtlas::Spot GlyphAtlas::Place(int width, int height) {
    const int cellWidth = width + kPadding;
    const int cellHeight = height + kPadding;
    if (cellWidth > _options.MaxSide || cellHeight > _options.MaxSide) return {};
    Spot spot;
    for (int index = 0; index < PageCount(); ++index) {
        Page& page = _pages[index];
        while (!PlaceOnPage(page, cellWidth, cellHeight, spot)) {
            if (page.side >= _options.MaxSide) break;
            Grow(page);
        }
        if (spot.page >= 0) {
            spot.page = index;
            return spot;
        }
    }
    Page& page = _pages.emplace_back();
    page.side = _options.InitialSide;
    page.coverage.assign(static_cast<std::size_t>(page.side) * page.side, 0);
    ++_version;
    while (!PlaceOnPage(page, cellWidth, cellHeight, spot) && page.side < _options.MaxSide) Grow(page);
    if (spot.page >= 0) spot.page = PageCount() - 1;
    return spot;
}

bool GlyphAtlas::PlaceOnPage(Page& page, int width, int height, Spot& spot) {
    // The shortest shelf that fits and wastes at most a quarter of its height, else a new shelf, else any
    // shelf tall enough: glyphs of one size share shelves, and a page fills before it grows.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height < height || shelf.used + width > page.side || shelf.height > height + height / 4 + 1) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best && page.shelvesBottom + height <= page.side && width <= page.side) {
        best = &page.shelves.emplace_back(Shelf{page.shelvesBottom, height, 0});
        page.shelvesBottom += height;
    }
    if (!best) {
        for (Shelf& shelf : page.shelves) {
            if (shelf.height < height || shelf.used + width > page.side) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
    }
    if (!best) return false;
    spot.page = 0;
    spot.x = best->used;
    spot.y = best->y;
    best->used += width;
    return true;
}

void GlyphAtlas::Grow(Page& page) {
    const int side = std::min(page.side * 2, _options.MaxSide);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(side) * side, 0);
    for (int row = 0; row < page.side; ++row) {
        std::memcpy(coverage.data() + static_cast<std::size_t>(row) * side,
                    page.coverage.data() + static_cast<std::size_t>(row) * page.side,
                    static_cast<std::size_t>(page.side));
    }
    page.coverage = std::move(coverage);
    page.side = side;
    ++page.revision;
    ++_version;
}

}  // namespace hp::text
