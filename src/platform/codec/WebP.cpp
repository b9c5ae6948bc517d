#include <webp/decode.h>

#include <string>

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

}  // namespace

Result<Image> DecodeWebP(std::span<const std::uint8_t> data, RowOrder rowOrder) {
    if (data.empty()) return Error{"empty WebP data"};
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return Error{"libwebp does not match its headers"};
    VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input);
    if (status != VP8_STATUS_OK) return Error{StatusText(status)};
    if (config.input.has_animation) return Error{"animated WebP images are not supported"};

    Result<Image> result = detail::NewImage(config.input.width, config.input.height, rowOrder);
    if (!result) return result;
    Image& image = result.Value();
    // The decoder writes straight into the image; flipping only walks the rows from the other end.
    config.options.flip = rowOrder == RowOrder::BottomFirst;
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.rgba.data();
    config.output.u.RGBA.stride = image.width * 4;
    config.output.u.RGBA.size = image.rgba.size();
    status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return Error{StatusText(status)};
    return result;
}

}  // namespace hp::codec
