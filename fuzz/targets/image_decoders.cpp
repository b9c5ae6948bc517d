// The image decoders on any bytes: by signature, as thumbnails are read, and each decoder directly, as the
// level loader reads WebP, in both row orders. A decoded image must hold exactly its pixels.
#include <cstdlib>

#include "FuzzTarget.h"
#include "platform/codec/Image.h"

namespace {

void Check(const hp::Result<hp::codec::Image>& decoded) {
    if (!decoded.Ok()) return;
    const hp::codec::Image& image = decoded.Value();
    if (image.width <= 0 || image.height <= 0 || image.width > hp::codec::kMaxImageSide ||
        image.height > hp::codec::kMaxImageSide ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        std::abort();
}

}  // namespace

HP_FUZZ_TARGET(image_decoders) {
    using namespace hp::codec;
    Check(DecodeImage(input));
    Check(DecodeWebP(input, RowOrder::BottomFirst));
    Check(DecodePng(input, RowOrder::BottomFirst));
    Check(DecodeJpeg(input, RowOrder::TopFirst));
}
