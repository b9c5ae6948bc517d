// Contrast: the WCAG 2 relative luminance of an sRGB colour, the contrast ratio of two colours, and the
// ink (black or white) that reads best on a colour. Used wherever text sits on a colour chosen by content
// rather than by the theme, such as the palette's numbers. Pure functions; any thread.
//
//   text.SetColor(gfx::ContrastingInk(discColour));
#pragma once

#include "platform/gfx/Math.h"

namespace hp::gfx {

// WCAG's minimum contrast for normal text.
inline constexpr float kReadableContrast = 4.5f;

// 0 for black to 1 for white; alpha is ignored.
float RelativeLuminance(Color color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. Symmetric.
float ContrastRatio(Color one, Color other);
// Opaque black or white, whichever has the higher contrast ratio on `background` (black on a tie). One of
// the two always reaches 4.58:1, so the ink chosen is always at least kReadableContrast.
Color ContrastingInk(Color background);

}  // namespace hp::gfx
