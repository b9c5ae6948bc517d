#include <png.h>

#include <string>

#include "platform/codec/Image.h"

namespace hp::codec {

Result<std::vector<std::uint8_t>> EncodePng(const Image& image) {
    auto fail = [](std::string text) { return Error{std::move(text)}; };
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    if (image.width <= 0 || image.height <= 0) return fail("image " + size + " has no pixels");
    const std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.rgba.size() != expected)
        return fail("image " + size + " needs " + std::to_string(expected) + " bytes of pixels, has " +
                    std::to_string(image.rgba.size()));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A negative stride hands libpng the last row of the buffer first, which is the picture's top row.
    png_int_32 stride = image.width * 4;
    if (image.rowOrder == RowOrder::BottomFirst) stride = -stride;
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t bytes = 0;
    if (!png_image_write_get_memory_size(png, bytes, 0, image.rgba.data(), stride, nullptr)) {
        std::string reason = png.message;
        png_image_free(&png);
        return fail("PNG encoding failed: " + reason);
    }
    std::vector<std::uint8_t> encoded(bytes);
    if (!png_image_write_to_memory(&png, encoded.data(), &bytes, 0, image.rgba.data(), stride, nullptr)) {
        std::string reason = png.message;
        png_image_free(&png);
        return fail("PNG encoding failed: " + reason);
    }
    png_image_free(&png);
    encoded.resize(bytes);
    return encoded;
}

}  // namespace hp::codec
