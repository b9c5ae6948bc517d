#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Fonts.h"
#include "support/LogCapture.h"

namespace hp::text {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    FontFamily& sans = test::SharedFonts().sans;
    FontFace& regular = *sans.Regular;
    GlyphAtlas atlas;

    float Advance(FontFace& face, int pixelSize, char32_t c) {
        return atlas.Glyph(face, pixelSize, face.GlyphIndex(c)).Advance;
    }
    float Width(const std::u32string& text, int pixelSize = 30) {
        float width = 0;
        for (char32_t c : text) width += Advance(regular, pixelSize, c);
        return width;
    }
    TextLayout Lay(std::string_view text, TextStyle style = {}) { return TextLayout::Build(atlas, sans, text, style); }
};

TEST_F(TextLayoutTest, PreferredSizeIsTheWidestLineAndTheSummedLineHeights) {
    const LineMetrics metrics = regular.Metrics(30);
    ASSERT_GT(metrics.Height, 30) << "Noto Sans lines are taller than the em";
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    for (const Case& c : {Case{"Hello", Width(U"Hello"), 1}, Case{"ab\nabcd", Width(U"abcd"), 2},
                          Case{"abc\n", Width(U"abc"), 2}, Case{"\n\n", 0, 3}, Case{"a b ", Width(U"a b "), 1}}) {
        const TextLayout layout = Lay(c.text);
        EXPECT_FLOAT_EQ(layout.PreferredWidth(), c.width) << c.text;
        EXPECT_EQ(layout.LineCount(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.PreferredHeight(), c.lines * metrics.Height) << c.text;
    }
    const TextLayout empty = Lay("");
    EXPECT_EQ(empty.LineCount(), 0);
    EXPECT_EQ(empty.PreferredWidth(), 0);
    EXPECT_EQ(empty.PreferredHeight(), 0);
}

TEST_F(TextLayoutTest, AlignmentPutsTheAnchorAtTheNamedEdgeOrCentre) {
    const float width = Width(U"1234");
    const LineMetrics metrics = regular.Metrics(30);
    const AtlasGlyph& one = atlas.Glyph(regular, 30, regular.GlyphIndex(U'1'));
    struct Case {
        HorizontalAlign horizontal;
        VerticalAlign vertical;
        float penX;      // where the line starts
        float baseline;  // where its baseline lies
    };
    const float h = metrics.Height;
    const Case cases[] = {
        {HorizontalAlign::Left, VerticalAlign::Top, 0, -metrics.Ascender},
        {HorizontalAlign::Center, VerticalAlign::Top, std::round(-width / 2), -metrics.Ascender},
        {HorizontalAlign::Right, VerticalAlign::Top, -width, -metrics.Ascender},
        {HorizontalAlign::Left, VerticalAlign::Middle, 0, std::round(h / 2) - metrics.Ascender},
        {HorizontalAlign::Center, VerticalAlign::Middle, std::round(-width / 2), std::round(h / 2) - metrics.Ascender},
        {HorizontalAlign::Right, VerticalAlign::Bottom, -width, h - metrics.Ascender},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.Horizontal = c.horizontal;
        style.Vertical = c.vertical;
        const TextLayout layout = Lay("1234", style);
        ASSERT_EQ(layout.Quads().size(), 4u);
        const GlyphQuad& first = layout.Quads()[0];
        const int label = static_cast<int>(c.horizontal) * 3 + static_cast<int>(c.vertical);
        EXPECT_FLOAT_EQ(first.Left, c.penX + one.Left) << "case " << label;
        EXPECT_FLOAT_EQ(first.Top, c.baseline + one.Top) << "case " << label;
        EXPECT_FLOAT_EQ(first.Top - first.Bottom, one.Height) << "case " << label;
    }
}

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwnAndLinesStackDown) {
    TextStyle style;
    style.Horizontal = HorizontalAlign::Center;
    const TextLayout layout = Lay("1\n111", style);
    ASSERT_EQ(layout.Quads().size(), 4u);
    const AtlasGlyph& one = atlas.Glyph(regular, 30, regular.GlyphIndex(U'1'));
    const LineMetrics metrics = regular.Metrics(30);
    EXPECT_FLOAT_EQ(layout.Quads()[0].Left, std::round(-one.Advance / 2) + one.Left);
    EXPECT_FLOAT_EQ(layout.Quads()[1].Left, std::round(-3 * one.Advance / 2) + one.Left);
    EXPECT_FLOAT_EQ(layout.Quads()[0].Top - layout.Quads()[1].Top, metrics.Height);
}

TEST_F(TextLayoutTest, WrapsAtTheLastSpaceThatFitsAndBreaksLongWords) {
    struct Case {
        const char* text;
        float wrap;
        int lines;
        float width;
    };
    const Case cases[] = {
        {"aaa bbb ccc", Width(U"aaa bbb"), 2, Width(U"aaa bbb")},
        {"aaa bbb ccc", Width(U"aaa bbb") - 1, 2, Width(U"bbb ccc")},
        {"aaa bbb", 0, 1, Width(U"aaa bbb")},
        {"abcdefghij", Width(U"abcd") + 0.5f, 3, Width(U"abcd")},
        {"a", 1, 1, Width(U"a")},
        {"aaa\nbbb ccc", Width(U"bbb "), 3, Width(U"bbb")},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.WrapWidth = c.wrap;
        const TextLayout layout = Lay(c.text, style);
        EXPECT_EQ(layout.LineCount(), c.lines) << c.text << " wrapped at " << c.wrap;
        EXPECT_FLOAT_EQ(layout.PreferredWidth(), c.width) << c.text << " wrapped at " << c.wrap;
    }
}

TEST_F(TextLayoutTest, RichTextSetsSizeColourAndTheBoldFace) {
    TextStyle style;
    style.Size = 40;
    style.Color = {0, 0, 0, 1};
    const TextLayout layout = Lay("<size=20>7</size><b>7</b><color=#FF0000>7</color>", style);
    ASSERT_EQ(layout.Quads().size(), 3u);
    const AtlasGlyph& small = atlas.Glyph(regular, 20, regular.GlyphIndex(U'7'));
    const AtlasGlyph& bold = atlas.Glyph(*sans.Bold, 40, sans.Bold->GlyphIndex(U'7'));
    EXPECT_EQ(layout.Quads()[0].Glyph.Height, small.Height);
    EXPECT_EQ(layout.Quads()[1].Glyph.X, bold.X);
    EXPECT_EQ(layout.Quads()[1].Glyph.Y, bold.Y);
    EXPECT_EQ(layout.Quads()[1].Color, (gfx::Color{0, 0, 0, 1}));
    EXPECT_EQ(layout.Quads()[2].Color, (gfx::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(layout.PreferredWidth(),
                    Advance(regular, 20, U'7') + Advance(*sans.Bold, 40, U'7') + Advance(regular, 40, U'7'));
    EXPECT_FLOAT_EQ(layout.PreferredHeight(), regular.Metrics(40).Height) << "the tallest size sets the line";

    style.RichText = false;
    EXPECT_EQ(Lay("<b>7</b>", style).Quads().size(), 8u) << "tags are text when rich text is off";
}

TEST_F(TextLayoutTest, PixelsPerUnitRasterisesAtTheShownSize) {
    TextStyle style;
    style.Size = 15;
    style.PixelsPerUnit = 2;
    const TextLayout layout = Lay("42", style);
    EXPECT_FLOAT_EQ(layout.PreferredWidth(), Width(U"42", 30) / 2);
    EXPECT_FLOAT_EQ(layout.PreferredHeight(), regular.Metrics(30).Height / 2);
    ASSERT_EQ(layout.Quads().size(), 2u);
    EXPECT_EQ(layout.Quads()[0].Glyph.Height, atlas.Glyph(regular, 30, regular.GlyphIndex(U'4')).Height);
}

TEST_F(TextLayoutTest, KerningMovesPairsTogetherWhenTheFontHasIt) {
    const std::string_view families[] = {"DejaVu Sans"};
    std::string error;
    auto dejaVu = test::SharedFonts().library.LoadFamily(families, error);
    if (!dejaVu || !dejaVu->Regular->HasKerning()) GTEST_SKIP() << "needs DejaVu Sans, whose kern table has AV";
    FontFace& face = *dejaVu->Regular;
    const TextLayout layout = TextLayout::Build(atlas, *dejaVu, "AV", {});
    EXPECT_LT(layout.PreferredWidth(), Advance(face, 30, U'A') + Advance(face, 30, U'V'));
    EXPECT_FLOAT_EQ(layout.PreferredWidth(), Advance(face, 30, U'A') + Advance(face, 30, U'V') +
                                                 face.Kerning(30, face.GlyphIndex(U'A'), face.GlyphIndex(U'V')));
    EXPECT_FALSE(regular.HasKerning()) << "Noto Sans kerns only through OpenType features, which FreeType skips";
}

TEST_F(TextLayoutTest, MalformedUtf8AndControlCharactersNeverFail) {
    EXPECT_EQ(Lay("a\xFF"
                  "b")
                  .Quads()
                  .size(),
              3u)
        << "an invalid byte is drawn as a replacement glyph";
    EXPECT_EQ(Lay("a\xE2\x82").Quads().size(), 3u) << "a truncated sequence, byte by byte";
    EXPECT_EQ(Lay("a\tb\r\n").Quads().size(), 2u);
    EXPECT_EQ(Lay("<size=100000>W").Quads()[0].Glyph.Height,
              atlas.Glyph(regular, kMaxPixelSize, regular.GlyphIndex(U'W')).Height)
        << "sizes are capped";
}

TEST_F(TextLayoutTest, IconsLayOutByCodePoint) {
    FontFamily& icons = test::SharedFonts().icons;
    TextStyle style;
    style.Size = 44;
    const TextLayout layout = TextLayout::Build(atlas, icons, "\xEE\xA2\x8A", style);  // U+E88A, "home"
    ASSERT_EQ(layout.Quads().size(), 1u);
    EXPECT_GT(layout.Quads()[0].Glyph.Width, 30);
}

TEST_F(TextLayoutTest, TheStreamHasFourVerticesAndSixIndicesPerVisibleGlyph) {
    const TextLayout layout = Lay("12 34\n<color=#00FF00>56</color>");
    ASSERT_EQ(layout.Quads().size(), 6u);
    EXPECT_EQ(layout.Pages(), std::vector<int>{0});
    const GlyphStream stream = layout.Stream(0);
    ASSERT_EQ(stream.Vertices.size(), 24u);
    ASSERT_EQ(stream.Indices.size(), 36u);
    for (std::uint16_t index : stream.Indices) ASSERT_LT(index, 24);
    const float side = static_cast<float>(atlas.PageSide(0));
    for (std::size_t q = 0; q < layout.Quads().size(); ++q) {
        const GlyphQuad& quad = layout.Quads()[q];
        const TextVertex& bottomLeft = stream.Vertices[q * 4];
        const TextVertex& topRight = stream.Vertices[q * 4 + 2];
        EXPECT_EQ(bottomLeft.Position[0], quad.Left) << "glyph " << q;
        EXPECT_EQ(bottomLeft.Position[1], quad.Bottom) << "glyph " << q;
        EXPECT_EQ(topRight.Position[0], quad.Right) << "glyph " << q;
        EXPECT_EQ(topRight.Position[1], quad.Top) << "glyph " << q;
        EXPECT_FLOAT_EQ(bottomLeft.Uv[0] * side, quad.Glyph.X) << "glyph " << q;
        EXPECT_FLOAT_EQ(bottomLeft.Uv[1] * side, quad.Glyph.Y + quad.Glyph.Height) << "glyph " << q;
        EXPECT_FLOAT_EQ(topRight.Uv[0] * side, quad.Glyph.X + quad.Glyph.Width) << "glyph " << q;
        EXPECT_FLOAT_EQ(topRight.Uv[1] * side, quad.Glyph.Y) << "glyph " << q;
        EXPECT_EQ(bottomLeft.Color[1], q >= 4 ? 1 : 0) << "glyph " << q;
    }
    for (const TextVertex& vertex : stream.Vertices) {
        EXPECT_GE(vertex.Uv[0], 0);
        EXPECT_LE(vertex.Uv[0], 1);
        EXPECT_GE(vertex.Uv[1], 0);
        EXPECT_LE(vertex.Uv[1], 1);
    }
    const auto triangles = stream.TriangleList();
    ASSERT_EQ(triangles.size(), 36u);
    EXPECT_EQ(triangles[3].Position[0], stream.Vertices[2].Position[0]) << "the second triangle starts at top-right";
    EXPECT_TRUE(layout.Stream(1).Vertices.empty());
}

TEST_F(TextLayoutTest, TheStreamTakesUvsFromTheAtlasAsItIsNow) {
    GlyphAtlas small({64, 2048});
    const TextLayout layout = TextLayout::Build(small, sans, "8", {});
    const float before = layout.Stream().Vertices[2].Uv[0];
    TextStyle big;
    big.Size = 60;
    TextLayout::Build(small, sans, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", big);
    ASSERT_GT(small.PageSide(0), 64);
    const float scale = static_cast<float>(small.PageSide(0)) / 64;
    EXPECT_FLOAT_EQ(layout.Stream().Vertices[2].Uv[0] * scale, before);
}

TEST_F(TextLayoutTest, AStreamHoldsAtMostWhatSixteenBitIndicesAddress) {
    hp::test::LogCapture log;
    const TextLayout layout = Lay(std::string(16500, '1'));
    const GlyphStream stream = layout.Stream();
    EXPECT_EQ(stream.Vertices.size(), 65536u);
    EXPECT_EQ(*std::max_element(stream.Indices.begin(), stream.Indices.end()), 65535);
    EXPECT_TRUE(log.Contains("16500 glyphs on atlas page 0 exceed the 16384 of one stream")) << log.Joined();
}

}  // namespace
}  // namespace hp::text
