#include <webp/decode.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/codec/Image.h"
#include "platform/codec/detail/NewImage.h"

namespace hp::codec {

namespace {

std::string StatusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA:
        case VP8_STATUS_SUSPENDED: return "truncated WebP data";
        case VP8_STATUS_BITSTREAM_ERROR: return "malformed WebP data";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported WebP feature";
        case VP8_STATUS_OUT_OF_MEMORY: return "out of memory decoding WebP data";
        case VP8_STATUS_INVALID_PARAM: return "invalid WebP decoder parameters";
        case VP8_STATUS_USER_ABORT: return "WebP decoding aborted";
        case VP8_STATUS_OK: break;
    }
    return "WebP decoder status " + std::to_string(static_cast<int>(status));
}

// The size check is NewImage's, so every path refuses the same sizes with the same words.
std::string CheckedSize(int width, int height) {
    if (width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide) return {};
    return detail::NewImage(width, height, RowOrder::TopFirst).ErrorText();
}

// libwebp writes RGB565 red byte first; a 16-bit value keeps red in its top bits.
void NativeRgb565(std::span<std::uint8_t> pixels) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i + 1 < pixels.size(); i += 2) {
            std::uint16_t value;
            std::memcpy(&value, &pixels[i], 2);
            value = __builtin_bswap16(value);
            std::memcpy(&pixels[i], &value, 2);
        }
    }
}

}  // namespace

Result<void> DecodeWebPInto(std::span<const std::uint8_t> data, RowOrder rowOrder, const PixelDestination& destination,
                            PixelLayout layout) {
    if (data.empty()) return Error{"empty WebP data"};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return Error{"libwebp does not match its headers"};
    VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input);
    if (status != VP8_STATUS_OK) return Error{StatusText(status)};
    if (config.input.has_animation) return Error{"animated WebP images are not supported"};
    const int width = config.input.width;
    const int height = config.input.height;
    if (std::string refused = CheckedSize(width, height); !refused.empty()) return Error{std::move(refused)};
    const int pixelBytes = layout == PixelLayout::Rgb565 ? 2 : 4;
    const std::span<std::uint8_t> pixels = destination(width, height);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * pixelBytes)
        return Error{"no memory for an image of " + std::to_string(width) + " x " + std::to_string(height)};

    // The decoder writes straight into the pixels; flipping only walks the rows from the other end. Lossy
    // pictures filter on a second thread while the first decodes the next rows.
    config.options.flip = rowOrder == RowOrder::BottomFirst;
    config.options.use_threads = 1;
    config.output.colorspace = layout == PixelLayout::Rgb565 ? MODE_RGB_565 : MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.data();
    config.output.u.RGBA.stride = width * pixelBytes;
    config.output.u.RGBA.size = pixels.size();
    status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return Error{StatusText(status)};
    if (layout == PixelLayout::Rgb565) NativeRgb565(pixels);
    return {};
}

Result<Image> DecodeWebP(std::span<const std::uint8_t> data, RowOrder rowOrder) {
    std::optional<Result<Image>> made;
    auto destination = [&](int width, int height) -> std::span<std::uint8_t> {
        made.emplace(detail::NewImage(width, height, rowOrder));
        if (!*made) return {};
        return made->Value().rgba;
    };
    Result<void> decoded = DecodeWebPInto(data, rowOrder, destination);
    if (made && !*made) return std::move(*made);
    if (!decoded) return std::move(decoded).Error();
    return std::move(*made);
}

}  // namespace hp::codec
