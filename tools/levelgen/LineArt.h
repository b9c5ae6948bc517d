// Line art: the thin near-black strokes of a drawing, which a colour-by-number level shows as its outline
// rather than as regions to paint. Found on the quantised picture from its dark, nearly grey palette
// entries and the distance transform, so that large dark areas (a black cat's body) stay paintable. Pure
// function; any thread.
#pragma once

#include <opencv2/core.hpp>

#include "levelgen/Quantise.h"

namespace hp::levelgen {

// A palette entry is dark enough to be ink when its CIELAB lightness and chroma are both below these.
inline constexpr float kInkLightness = 30.0f;
inline constexpr float kInkChroma = 20.0f;
// Ink is line art where no disc of more than this radius, in pixels of the 2048 picture, fits inside the
// ink around it: strokes up to about 24 pixels wide. Wider, the dark areas of a picture start to break
// up into lines and slivers.
inline constexpr float kMaxLineRadius = 12.0f;

// CV_8U, 255 on the pixels of line art, else 0.
cv::Mat FindLineArt(const Quantised& quantised, float maxRadius = kMaxLineRadius);

}  // namespace hp::levelgen
