// Text layout of 1,000 numbers: what the number mesh does when a level opens — each number formatted,
// laid out centred in the palette's bold face and its glyph triangles taken — with every glyph already in
// the atlas, as it is after the first few numbers.
//
// Yardsticks: asking FreeType for the advance of every digit of the same 1,000 numbers (unhinted, the
// cheapest advance FreeType gives: a read of the font's metrics table and a scale) is the least that any
// layout built on FreeType must learn per glyph; the layout also places quads, line metrics and uvs, so
// it should stay within a small factor of it. Formatting the numbers alone (std::to_chars) is the floor
// of touching 1,000 numbers at all.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "support/Ratio.h"

namespace {

constexpr int kNumbers = 1000;
constexpr int kPixelSize = 40;

std::string_view Format(int number, char (&buffer)[16]) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

void BM_LayOutNumbers(benchmark::State& state) {
    hp::text::FontLibrary fonts;
    std::string error;
    auto sans = fonts.LoadFamily(hp::text::kSansFamilies, error);
    if (!sans) {
        state.SkipWithError(error.c_str());
        return;
    }
    hp::text::GlyphAtlas atlas;
    hp::text::TextStyle style;
    style.Size = kPixelSize;
    style.Bold = true;
    style.Horizontal = hp::text::HorizontalAlign::Center;
    style.Vertical = hp::text::VerticalAlign::Middle;
    char buffer[16];
    hp::text::TextLayout::Build(atlas, *sans, "0123456789", style);
    for (auto _ : state) {
        for (int n = 1; n <= kNumbers; ++n) {
            const auto layout = hp::text::TextLayout::Build(atlas, *sans, Format(n, buffer), style);
            auto stream = layout.Stream(0);
            benchmark::DoNotOptimize(stream.Vertices.data());
        }
    }
}
BENCHMARK(BM_LayOutNumbers);

void BM_FreeTypeAdvances(benchmark::State& state) {
    auto file = hp::text::FontLibrary::FindFile("Noto Sans", hp::text::FontWeight::Bold);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!file || FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file->c_str(), 0, &face) != 0) {
        state.SkipWithError("Noto Sans Bold does not load");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    char buffer[16];
    for (auto _ : state) {
        for (int n = 1; n <= kNumbers; ++n) {
            FT_Fixed pen = 0;
            for (char digit : Format(n, buffer)) {
                FT_Fixed advance = 0;
                FT_Get_Advance(face, FT_Get_Char_Index(face, static_cast<unsigned char>(digit)), FT_LOAD_NO_HINTING,
                               &advance);
                pen += advance;
            }
            benchmark::DoNotOptimize(pen);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeAdvances);

void BM_FormatNumbers(benchmark::State& state) {
    char buffer[16];
    for (auto _ : state) {
        for (int n = 1; n <= kNumbers; ++n) benchmark::DoNotOptimize(Format(n, buffer).size());
    }
}
BENCHMARK(BM_FormatNumbers);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(
        argc, argv, {{"BM_LayOutNumbers", "BM_FreeTypeAdvances"}, {"BM_LayOutNumbers", "BM_FormatNumbers"}});
}
