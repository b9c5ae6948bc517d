#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fonts.h"
#include "support/LogCapture.h"

namespace hp::text {
namespace {

struct Placed {
    const AtlasGlyph* glyph;
    std::vector<std::uint8_t> coverage;  // the glyph's texels when it was placed
};

std::vector<std::uint8_t> TexelsOf(const GlyphAtlas& atlas, const AtlasGlyph& glyph) {
    std::vector<std::uint8_t> texels;
    const auto page = atlas.PageCoverage(glyph.Page);
    const int side = atlas.PageSide(glyph.Page);
    for (int y = glyph.Y; y < glyph.Y + glyph.Height; ++y)
        for (int x = glyph.X; x < glyph.X + glyph.Width; ++x) texels.push_back(page[y * side + x]);
    return texels;
}

// Places the letters and digits at every size of `sizes`, remembering each glyph's texels.
std::vector<Placed> Fill(GlyphAtlas& atlas, FontFace& face, int fromSize, int toSize) {
    std::vector<Placed> placed;
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int size = fromSize; size <= toSize; size += 4) {
        for (char c : characters) {
            const AtlasGlyph& glyph = atlas.Glyph(face, size, face.GlyphIndex(static_cast<unsigned char>(c)));
            if (glyph.Page >= 0) placed.push_back({&glyph, TexelsOf(atlas, glyph)});
        }
    }
    return placed;
}

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.Page == b.Page && a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height &&
           b.Y < a.Y + a.Height;
}

void ExpectIntactAndApart(const GlyphAtlas& atlas, const std::vector<Placed>& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& glyph = *placed[i].glyph;
        ASSERT_LE(glyph.X + glyph.Width, atlas.PageSide(glyph.Page)) << "glyph " << i;
        ASSERT_LE(glyph.Y + glyph.Height, atlas.PageSide(glyph.Page)) << "glyph " << i;
        EXPECT_EQ(TexelsOf(atlas, glyph), placed[i].coverage) << "glyph " << i << " changed after it was placed";
        const UvRect uv = atlas.UvOf(glyph);
        const float side = static_cast<float>(atlas.PageSide(glyph.Page));
        EXPECT_FLOAT_EQ(uv.U0 * side, glyph.X) << "glyph " << i;
        EXPECT_FLOAT_EQ(uv.V1 * side, glyph.Y + glyph.Height) << "glyph " << i;
        for (std::size_t j = 0; j < i; ++j) ASSERT_FALSE(Overlap(glyph, *placed[j].glyph)) << i << " and " << j;
    }
}

TEST(GlyphAtlasTest, GrowingThePageKeepsEveryGlyphWhereItWas) {
    FontFace& face = *test::SharedFonts().sans.Regular;
    GlyphAtlas atlas({64, 2048});
    const AtlasGlyph& first = atlas.Glyph(face, 40, face.GlyphIndex(U'A'));
    const int x = first.X;
    const int y = first.Y;
    const UvRect uvBefore = atlas.UvOf(first);
    const std::uint64_t version = atlas.Version();

    auto placed = Fill(atlas, face, 12, 60);
    EXPECT_EQ(atlas.PageCount(), 1);
    EXPECT_GT(atlas.PageSide(0), 64);
    EXPECT_NE(atlas.Version(), version) << "uvs taken before the growth are stale";
    EXPECT_EQ(first.X, x);
    EXPECT_EQ(first.Y, y);
    const float scale = static_cast<float>(atlas.PageSide(0)) / 64;
    EXPECT_FLOAT_EQ(atlas.UvOf(first).U1 * scale, uvBefore.U1) << "same texels, on a larger page";
    ExpectIntactAndApart(atlas, placed);
}

TEST(GlyphAtlasTest, AFullPageOfTheLargestSideOpensANewPage) {
    FontFace& face = *test::SharedFonts().sans.Regular;
    GlyphAtlas atlas({64, 256});
    auto placed = Fill(atlas, face, 20, 60);
    ASSERT_GT(atlas.PageCount(), 1);
    for (int page = 0; page < atlas.PageCount(); ++page) EXPECT_LE(atlas.PageSide(page), 256);
    EXPECT_EQ(atlas.PageSide(0), 256) << "a page grows to the largest side before the next opens";
    ExpectIntactAndApart(atlas, placed);
}

TEST(GlyphAtlasTest, GlyphsWithoutInkOrRoomHaveNoPageButAnAdvance) {
    FontFace& face = *test::SharedFonts().sans.Regular;
    GlyphAtlas atlas({64, 64});
    const AtlasGlyph& space = atlas.Glyph(face, 30, face.GlyphIndex(U' '));
    EXPECT_EQ(space.Page, -1);
    EXPECT_GT(space.Advance, 0);
    EXPECT_EQ(atlas.PageCount(), 0);

    hp::test::LogCapture log;
    const AtlasGlyph& huge = atlas.Glyph(face, 200, face.GlyphIndex(U'W'));
    EXPECT_EQ(huge.Page, -1);
    EXPECT_GT(huge.Advance, 100);
    EXPECT_TRUE(log.Contains("does not fit an atlas page of 64")) << log.Joined();
}

TEST(GlyphAtlasTest, AGlyphIsRasterisedOnce) {
    FontFace& face = *test::SharedFonts().sans.Bold;
    GlyphAtlas atlas;
    const AtlasGlyph& seven = atlas.Glyph(face, 44, face.GlyphIndex(U'7'));
    const std::uint64_t revision = atlas.PageRevision(0);
    EXPECT_EQ(&atlas.Glyph(face, 44, face.GlyphIndex(U'7')), &seven);
    EXPECT_EQ(atlas.PageRevision(0), revision);
    EXPECT_NE(&atlas.Glyph(face, 43, face.GlyphIndex(U'7')), &seven) << "each pixel size is a glyph of its own";
    EXPECT_NE(atlas.PageRevision(0), revision);
}

}  // namespace
}  // namespace hp::text
