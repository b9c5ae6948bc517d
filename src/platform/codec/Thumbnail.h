// Thumbnails of the player's own pictures, for a picker that shows a folder of photos: a JPEG or WebP
// decodes straight at a reduced scale (a 12-megapixel photo never becomes 48 MB of pixels), a PNG decodes
// whole within the decoders' size limit; then an area average brings the picture within `maxSide` on its
// longer side, keeping its shape. The same refusals as the full decoders (truncated, malformed, too large).
// Pure functions on bytes; any thread.
//
//   codec::Result<Image> thumb = codec::DecodeThumbnail(bytes, 256);
#pragma once

#include <cstdint>
#include <span>

#include "platform/codec/Image.h"

namespace hp::codec {

Result<Image> DecodeThumbnail(std::span<const std::uint8_t> data, int maxSide, RowOrder rowOrder = RowOrder::TopFirst);

// The picture reduced by area averaging so that neither side exceeds `maxSide`; a picture that fits is
// answered as it is. The row order stays.
Image FitWithin(const Image& image, int maxSide);

}  // namespace hp::codec
