// FontFace: one font file loaded with FreeType, at any number of pixel sizes. It answers glyph indices,
// line metrics, kerning and rasterised glyphs; the glyph atlas is its only caller for bitmaps. Owned by
// the FontLibrary that loaded it; main thread only (FreeType faces are not thread-safe).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;

namespace hp::text {

// Vertical metrics of a face at one pixel size, in pixels; y grows upwards from the baseline.
struct LineMetrics {
    float Ascender = 0;   // top of the line box above the baseline
    float Descender = 0;  // bottom of the glyphs' extent, negative below the baseline
    float Height = 0;     // baseline to baseline of two lines
};

// An 8-bit coverage bitmap of one glyph and where it sits relative to the pen.
struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Left = 0;                        // from the pen to the bitmap's left column
    int Top = 0;                         // from the baseline up to the bitmap's top row
    float Advance = 0;                   // pen movement to the next glyph
    std::vector<std::uint8_t> Coverage;  // Width × Height bytes, top row first
};

class FontFace {
public:
    // Opens `file` (face 0). Null when FreeType cannot read it; `error` says why.
    static std::unique_ptr<FontFace> Load(FT_LibraryRec_* library, const std::filesystem::path& file,
                                          std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Distinct for every face loaded in this process; the atlas keys glyphs by it.
    std::uint32_t Id() const { return _id; }
    const std::filesystem::path& File() const { return _file; }
    const std::string& FamilyName() const { return _familyName; }

    // The glyph of `codepoint`, or 0 (the face's "missing glyph" box) when the face has none.
    std::uint32_t GlyphIndex(char32_t codepoint) const;
    bool HasKerning() const { return _hasKerning; }

    LineMetrics Metrics(int pixelSize);
    // Pen adjustment between two glyphs in pixels; 0 when the face has no kerning table.
    float Kerning(int pixelSize, std::uint32_t left, std::uint32_t right);
    // Nullopt when FreeType fails on the glyph (logged); a glyph without ink gives an empty bitmap.
    // With a `distanceFieldSpread` of 2 to 32 the bitmap is a signed distance field instead of
    // coverage: each texel holds the distance from its centre to the outline, 128 on the outline, rising
    // inside and falling outside to 255 and 0 at `distanceFieldSpread` pixels; the bitmap is that many
    // pixels larger on every side, and Left and Top move out by as much.
    std::optional<GlyphBitmap> Rasterize(int pixelSize, std::uint32_t glyphIndex, int distanceFieldSpread = 0);

private:
    FontFace(FT_FaceRec_* face, std::filesystem::path file);
    // Makes `pixelSize` the face's current size; each size keeps its own FreeType size object so that the
    // hinting state is not rebuilt on every switch.
    bool Activate(int pixelSize);

    std::uint32_t _id;
    FT_FaceRec_* _face;
    std::filesystem::path _file;
    std::string _familyName;
    bool _hasKerning = false;
    std::array<std::uint32_t, 128> _asciiGlyphs{};
    std::map<int, FT_SizeRec_*> _sizes;
    int _activeSize = 0;
};

}  // namespace hp::text
