// Rasterising an input picture: an SVG (through librsvg), a PNG or a JPEG becomes a square RGB picture
// of kLevelSide pixels drawn on white, its aspect kept and centred. An SVG's inked part is what gets
// centred and scaled, not its page. The first step of the level generator; a pure function of the file,
// any thread.
#pragma once

#include <filesystem>

#include <opencv2/core.hpp>

#include "platform/Result.h"

namespace hp::levelgen {

// The side of every level image, and of the stencil space the game's renderers assume.
inline constexpr int kLevelSide = 2048;

// A raster picture smaller than this on either side cannot be cut into paintable regions.
inline constexpr int kMinPictureSide = 16;

// The picture as 8-bit RGB (CV_8UC3, rows top first), `side` × `side`. Fails with a message for a file
// that cannot be read, is empty, is not a picture, is an SVG that does not parse or has no size, or is a
// raster smaller than kMinPictureSide.
Result<cv::Mat> RasterisePicture(const std::filesystem::path& path, int side = kLevelSide);

}  // namespace hp::levelgen
