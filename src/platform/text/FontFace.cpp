#include "platform/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SIZES_H

#include <atomic>
#include <cstring>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::text {

namespace {

std::uint32_t NextFaceId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

float FromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

// Light hinting snaps only vertically, keeping the outlines' shapes; advances still land on whole pixels.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT;

}  // namespace

std::unique_ptr<FontFace> FontFace::Load(FT_LibraryRec_* library, const std::filesystem::path& file,
                                         std::string& error) {
    FT_Face face = nullptr;
    if (FT_Error status = FT_New_Face(library, file.c_str(), 0, &face); status != 0) {
        error = "FreeType cannot open " + file.string() + " (error " + std::to_string(status) + ")";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        error = file.string() + " is not a scalable font";
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(face, file));
}

FontFace::FontFace(FT_FaceRec_* face, std::filesystem::path file)
    : _id(NextFaceId()), _face(face), _file(std::move(file)) {
    _familyName = face->family_name ? face->family_name : "";
    _hasKerning = FT_HAS_KERNING(face);
    for (char32_t c = 0; c < _asciiGlyphs.size(); ++c) _asciiGlyphs[c] = FT_Get_Char_Index(face, c);
}

FontFace::~FontFace() {
    // FT_Done_Face releases the face's size objects with it.
    FT_Done_Face(_face);
}

std::uint32_t FontFace::GlyphIndex(char32_t codepoint) const {
    if (codepoint < _asciiGlyphs.size()) return _asciiGlyphs[codepoint];
    return FT_Get_Char_Index(_face, codepoint);
}

bool FontFace::Activate(int pixelSize) {
    if (pixelSize == _activeSize) return true;
    auto found = _sizes.find(pixelSize);
    if (found == _sizes.end()) {
        FT_Size size = nullptr;
        if (FT_New_Size(_face, &size) != 0) return false;
        if (FT_Activate_Size(size) != 0 || FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            FT_Done_Size(size);
            _activeSize = 0;
            return false;
        }
        _sizes.emplace(pixelSize, size);
    } else if (FT_Activate_Size(found->second) != 0) {
        _activeSize = 0;
        return false;
    }
    _activeSize = pixelSize;
    return true;
}

LineMetrics FontFace::Metrics(int pixelSize) {
    if (!Activate(pixelSize)) {
        log::Warn("text: {} cannot be sized to {} px", _file.string(), pixelSize);
        return {};
    }
    const FT_Size_Metrics& metrics = _face->size->metrics;
    return {FromFixed(metrics.ascender), FromFixed(metrics.descender), FromFixed(metrics.height)};
}

float FontFace::Kerning(int pixelSize, std::uint32_t left, std::uint32_t right) {
    if (!_hasKerning || !Activate(pixelSize)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(_face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return FromFixed(delta.x);
}

std::optional<GlyphBitmap> FontFace::Rasterize(int pixelSize, std::uint32_t glyphIndex, int distanceFieldSpread) {
    HP_ASSERT(distanceFieldSpread == 0 || (distanceFieldSpread >= 2 && distanceFieldSpread <= 32),
              "FreeType's distance fields spread 2 to 32 pixels; pass 0 for coverage");
    if (!Activate(pixelSize)) {
        log::Warn("text: {} cannot be sized to {} px", _file.string(), pixelSize);
        return std::nullopt;
    }
    if (FT_Error status = FT_Load_Glyph(_face, glyphIndex, kLoadFlags); status != 0) {
        log::Warn("text: glyph {} of {} does not load (error {})", glyphIndex, _file.string(), status);
        return std::nullopt;
    }
    FT_GlyphSlot slot = _face->glyph;
    FT_Error status = FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT);
    if (status == 0 && distanceFieldSpread > 0) {
        // The field is made from the coverage bitmap (FreeType's "bsdf"): FreeType calls it more robust than
        // its outline renderer, and it is more than twice as fast for the same look. The spread is a property
        // of the library's renderer, so it is set before every such render.
        FT_Int spread = distanceFieldSpread;
        FT_Property_Set(slot->library, "bsdf", "spread", &spread);
        status = FT_Render_Glyph(slot, FT_RENDER_MODE_SDF);
    }
    if (status != 0) {
        log::Warn("text: glyph {} of {} does not render (error {})", glyphIndex, _file.string(), status);
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphBitmap glyph;
    glyph.Advance = FromFixed(slot->advance.x);
    if (bitmap.width == 0 || bitmap.rows == 0) return glyph;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Coverage.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
    for (int y = 0; y < glyph.Height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = glyph.Coverage.data() + static_cast<std::size_t>(y) * glyph.Width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(out, row, static_cast<std::size_t>(glyph.Width));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < glyph.Width; ++x) out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        } else {
            log::Warn("text: glyph {} of {} has an unsupported bitmap mode {}", glyphIndex, _file.string(),
                      static_cast<int>(bitmap.pixel_mode));
            return std::nullopt;
        }
    }
    return glyph;
}

}  // namespace hp::text
