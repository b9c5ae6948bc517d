// The one place where a decoder turns the size an image header claims into a pixel buffer, so that every
// format refuses the same sizes with the same words. Internal to the codecs; any thread.
#pragma once

#include "platform/codec/Image.h"

namespace hp::codec::detail {

// An image of `width` x `height` RGBA pixels ready to be decoded into, or the reason the size is refused
// (not positive, larger than kMaxImageSide, or more memory than can be had).
Result<Image> NewImage(int width, int height, RowOrder rowOrder);

}  // namespace hp::codec::detail
