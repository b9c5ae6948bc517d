// Line art: the near-black strokes of a drawing, which a colour-by-number level shows as its outline rather
// than as regions to paint. Found on the quantised picture from its dark, nearly grey palette entries and
// the distance transform: thin ink is always line; thicker ink is line too when it is a long stroke (a
// bold contour), so that only dark areas of some bulk (a black cat's body, a pupil) stay paintable. Pure
// function; any thread.
#pragma once

#include <opencv2/core.hpp>

#include "levelgen/Progress.h"
#include "levelgen/Quantise.h"

namespace hp::levelgen {

// A palette entry is dark enough to be ink when its CIELAB lightness and chroma are both below these.
inline constexpr float kInkLightness = 30.0f;
inline constexpr float kInkChroma = 20.0f;
// Ink is line art where no disc of more than this radius, in pixels of the 2048 picture, fits inside the
// ink around it: strokes up to about 24 pixels wide, whatever their shape.
inline constexpr float kMaxLineRadius = 12.0f;
// Ink that no disc of more than this radius fits is a stroke, up to about 96 pixels wide; a connected
// stroke is line art when its area is at least kMinStrokeElongation times that of its widest disc, so a
// bold contour folds into the outline while a short, stubby blot stays a region.
inline constexpr float kMaxStrokeRadius = 48.0f;
inline constexpr double kMinStrokeElongation = 4.0;

// CV_8U, 255 on the pixels of line art, else 0. `scale` is the picture's side over kLevelSide, by which
// the radii above shrink for a smaller picture.
cv::Mat FindLineArt(const Quantised& quantised, float scale = 1.0f, const Progress& progress = {});

}  // namespace hp::levelgen
