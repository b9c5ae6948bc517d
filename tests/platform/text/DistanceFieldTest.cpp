#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fonts.h"
#include "platform/text/GlyphAtlas.h"

namespace hp::text {
namespace {

constexpr int kSize = 48;
constexpr int kSpread = 6;

std::uint8_t TexelOf(const GlyphAtlas& atlas, const AtlasGlyph& glyph, int column, int row) {
    return atlas.PageCoverage(
        glyph.Page)[static_cast<std::size_t>(glyph.Y + row) * atlas.PageSide(glyph.Page) + glyph.X + column];
}

// A distance-field glyph is the coverage glyph with `kSpread` more texels on every side, and reads inside
// (above 128) wherever the coverage is nearly full and outside wherever it is nearly empty.
TEST(DistanceFieldTest, AGlyphsFieldIsItsCoverageGrownByTheSpread) {
    FontFace& face = test::SharedFonts().sans.Face(true);
    GlyphAtlas coverage;
    GlyphAtlas field({256, 2048, kSpread});
    for (char32_t c : std::u32string(U"0148g")) {
        const std::uint32_t index = face.GlyphIndex(c);
        const AtlasGlyph& plain = coverage.Glyph(face, kSize, index);
        const AtlasGlyph& distance = field.Glyph(face, kSize, index);
        ASSERT_GE(plain.Page, 0);
        ASSERT_GE(distance.Page, 0);
        EXPECT_EQ(distance.Width, plain.Width + 2 * kSpread) << "glyph " << static_cast<char>(c);
        EXPECT_EQ(distance.Height, plain.Height + 2 * kSpread) << "glyph " << static_cast<char>(c);
        EXPECT_EQ(distance.Left, plain.Left - kSpread) << "glyph " << static_cast<char>(c);
        EXPECT_EQ(distance.Top, plain.Top + kSpread) << "glyph " << static_cast<char>(c);
        EXPECT_EQ(distance.Advance, plain.Advance) << "glyph " << static_cast<char>(c);
        EXPECT_EQ(TexelOf(field, distance, 0, 0), 0) << "a corner lies a spread away from any ink";

        int wrong = 0;
        for (int row = 0; row < plain.Height; ++row)
            for (int column = 0; column < plain.Width; ++column) {
                const int ink = TexelOf(coverage, plain, column, row);
                const int value = TexelOf(field, distance, column + kSpread, row + kSpread);
                if ((ink >= 224 && value <= 128) || (ink <= 32 && value >= 128)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "texels of '" << static_cast<char>(c) << "' on the wrong side of the outline";
    }
}

}  // namespace
}  // namespace hp::text
