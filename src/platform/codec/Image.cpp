#include "platform/codec/Image.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

#include "platform/codec/detail/NewImage.h"

namespace hp::codec {

namespace detail {

Result<Image> NewImage(int width, int height, RowOrder rowOrder) {
    if (width <= 0 || height <= 0)
        return Error{"image " + std::to_string(width) + " x " + std::to_string(height) + " has no pixels"};
    if (width > kMaxImageSide || height > kMaxImageSide)
        return Error{"image " + std::to_string(width) + " x " + std::to_string(height) + " exceeds " +
                     std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide)};
    Image image;
    image.width = width;
    image.height = height;
    image.rowOrder = rowOrder;
    try {
        image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        return Error{"out of memory for an image of " + std::to_string(width) + " x " + std::to_string(height)};
    }
    return image;
}

}  // namespace detail

namespace {

bool StartsWith(std::span<const std::uint8_t> data, std::size_t offset, std::string_view bytes) {
    return data.size() >= offset + bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

}  // namespace

Result<Image> DecodeImage(std::span<const std::uint8_t> data, RowOrder rowOrder) {
    if (StartsWith(data, 0, "RIFF") && StartsWith(data, 8, "WEBP")) return DecodeWebP(data, rowOrder);
    if (StartsWith(data, 0, "\x89PNG\r\n\x1a\n")) return DecodePng(data, rowOrder);
    if (StartsWith(data, 0, "\xff\xd8\xff")) return DecodeJpeg(data, rowOrder);
    return Error{"unrecognised image format (not WebP, PNG or JPEG)"};
}

}  // namespace hp::codec
