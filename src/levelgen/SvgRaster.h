// Drawing an SVG with librsvg, where a hostile document can neither reach outside itself nor hang the game.
// The document is parsed from its bytes with no base file or address, so librsvg resolves no reference to
// another file or to the network (only data: URLs inside the document). librsvg and cairo cannot be
// interrupted once a render has begun, and a document's cost cannot be judged before it is drawn (a
// small filter over a large area, patterns within patterns), so the drawing is done in a child process
// that shares only the pixel buffer with us: it is killed at the deadline or on a stop, and a document that
// eats memory meets the child's own limit, never the game's. Any thread; each call forks one child.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include <opencv2/core.hpp>

#include "levelgen/PictureError.h"
#include "levelgen/Progress.h"

namespace hp::levelgen {

// Long enough for the most intricate clip art on a slow phone; a document that takes longer is no drawing
// anyone means to paint.
inline constexpr std::chrono::milliseconds kSvgDeadline{20000};
// What the child may take beyond the address space it starts with.
inline constexpr std::uint64_t kSvgMemoryAllowance = std::uint64_t{2} << 30;

// `side` × `side` RGB (CV_8UC3) on white; the drawing's inked part is centred and scaled to fit inside a
// small margin. NotAPicture for bytes that are no SVG, Damaged for an SVG that does not parse or has no
// size, TooSlow past `deadline`, Cancelled on a stop.
Result<cv::Mat, PictureError> RasteriseSvg(std::span<const std::uint8_t> bytes, int side, const Progress& progress,
                                           std::chrono::milliseconds deadline = kSvgDeadline);

}  // namespace hp::levelgen
