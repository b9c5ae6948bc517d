// Rasterising an input picture: an SVG (SvgRaster.h), a PNG, a JPEG or a WebP becomes a square RGB picture
// of kLevelSide pixels drawn on white, its aspect kept and centred. An SVG's inked part is what gets
// centred and scaled, not its page. The first step of the level generator; a pure function of the file,
// any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include <opencv2/core.hpp>

#include "levelgen/GenerateOptions.h"
#include "levelgen/PictureError.h"
#include "levelgen/Progress.h"
#include "levelgen/SvgRaster.h"

namespace hp::levelgen {

// The side of every level image, and of the stencil space the game's renderers assume.
inline constexpr int kLevelSide = 2048;

// A raster picture smaller than this on either side cannot be cut into paintable regions.
inline constexpr int kMinPictureSide = 16;
// The largest raster side read (the game's image decoders' bound): a phone's 12- or 16-megapixel photo
// fits, and a header that claims more is refused before anything is allocated for its pixels.
inline constexpr int kMaxPictureSide = 4096;
// No picture file we can read is larger; a bigger one is refused before it is read.
inline constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{128} << 20;

struct RasterPicture {
    cv::Mat rgb;  // CV_8UC3, rows top first, kLevelSide × kLevelSide
    // An SVG is always a drawing; a raster picture is told by its character (Photo.h).
    PictureKind kind = PictureKind::Drawing;
};

// The picture as 8-bit RGB and what it is like. Unreadable for a missing
// or empty file; NotAPicture for one of no format we read; Damaged for a truncated or corrupt one; TooLarge
// past kMaxPictureSide or kMaxPictureBytes; NothingToPaint for a raster smaller than kMinPictureSide; TooSlow for an
// SVG that draws past `svgDeadline`; Cancelled on a stop.
Result<RasterPicture, PictureError> RasterisePicture(const std::filesystem::path& path, const Progress& progress = {},
                                                     std::chrono::milliseconds svgDeadline = kSvgDeadline);

}  // namespace hp::levelgen
