// How big a region's number may be. The game draws the group number n of a region at FontSize × 2 × 0.8^k
// stencil pixels (k = ⌊log10 n⌋), clamped to 2..150 and truncated, centred on the number position; the
// generator picks the largest FontSize whose digits then fit in the circle of free room around that
// position, clear of the outline. Pure functions; any thread.
#pragma once

namespace hp::levelgen {

// Generous glyph proportions of the game's number font (Noto Sans digits advance about 0.57 em and
// stand about 0.71 em tall), as fractions of the font size.
inline constexpr float kDigitAdvance = 0.6f;
inline constexpr float kDigitHeight = 0.75f;
// Beyond this FontSize the game draws no larger, so bigger values would only split the level-of-detail
// buckets.
inline constexpr int kMaxFontSize = 75;

int DigitCount(int groupNumber);

// The size, in stencil pixels, at which the game draws `groupNumber` for a region of `fontSize`.
int DrawnFontSize(int fontSize, int groupNumber);

// The FontSize for a region whose number position lies `freeRadius` pixels from anything that is not
// the region's open interior. At least 1.
int FontSizeFor(float freeRadius, int groupNumber);

// Half the width and half the height, in stencil pixels, of `groupNumber` drawn at `drawnSize`.
struct TextHalfExtent {
    float width = 0, height = 0;
};
TextHalfExtent HalfExtentOf(int drawnSize, int groupNumber);

}  // namespace hp::levelgen
