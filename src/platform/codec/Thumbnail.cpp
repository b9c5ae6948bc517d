#include "platform/codec/Thumbnail.h"

#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace hp::codec {

namespace {

bool StartsWith(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> bytes) {
    return data.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), data.begin());
}

bool IsJpeg(std::span<const std::uint8_t> data) { return StartsWith(data, {0xFF, 0xD8, 0xFF}); }

bool IsWebP(std::span<const std::uint8_t> data) {
    return data.size() >= 12 && StartsWith(data, {'R', 'I', 'F', 'F'}) && data[8] == 'W' && data[9] == 'E' &&
           data[10] == 'B' && data[11] == 'P';
}

// A thumbnail decodes far fewer pixels than the picture has, but a decoder still keeps rows (and, for a
// progressive JPEG, coefficients) of the whole picture; this bounds that memory.
constexpr int kMaxPictureSide = 4 * kMaxImageSide;
constexpr long long kMaxPicturePixels = 64'000'000;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

bool TooLarge(int width, int height) {
    return width > kMaxPictureSide || height > kMaxPictureSide ||
           static_cast<long long>(width) * height > kMaxPicturePixels;
}

// The smaller of the two sides that scaling `width` x `height` to fit `maxSide` gives, at least 1.
std::pair<int, int> Fitted(int width, int height, int maxSide) {
    if (width <= maxSide && height <= maxSide) return {width, height};
    const double scale = static_cast<double>(maxSide) / std::max(width, height);
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

Result<Image> JpegThumbnail(std::span<const std::uint8_t> data, int maxSide, RowOrder rowOrder) {
    std::unique_ptr<void, TurboJpegDeleter> handle(tjInitDecompress());
    if (!handle) return Error{"TurboJPEG could not start"};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling, &colorspace) != 0)
        return Error{std::string("invalid JPEG data: ") + tjGetErrorStr2(handle.get())};
    if (width <= 0 || height <= 0) return Error{"JPEG data holds no image"};
    if (TooLarge(width, height)) return Error{"image " + Size(width, height) + " is too large to show"};
    // The smallest of the decoder's scales that still covers the thumbnail; the average does the rest.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int scaledWidth = width, scaledHeight = height;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if (std::max(w, h) >= std::min(maxSide, std::max(width, height)) && w * h < scaledWidth * scaledHeight) {
            scaledWidth = w;
            scaledHeight = h;
        }
    }
    Image image{scaledWidth, scaledHeight, rowOrder,
                std::vector<std::uint8_t>(static_cast<std::size_t>(scaledWidth) * scaledHeight * 4)};
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (rowOrder == RowOrder::BottomFirst) flags |= TJFLAG_BOTTOMUP;
    if (tjDecompress2(handle.get(), data.data(), data.size(), image.rgba.data(), scaledWidth, scaledWidth * 4,
                      scaledHeight, TJPF_RGBA, flags) != 0)
        return Error{std::string("truncated or corrupt JPEG data: ") + tjGetErrorStr2(handle.get())};
    return FitWithin(image, maxSide);
}

Result<Image> WebPThumbnail(std::span<const std::uint8_t> data, int maxSide, RowOrder rowOrder) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return Error{"libwebp does not match its headers"};
    if (WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK)
        return Error{"invalid WebP data"};
    if (config.input.has_animation) return Error{"animated WebP images are not supported"};
    if (TooLarge(config.input.width, config.input.height))
        return Error{"image " + Size(config.input.width, config.input.height) + " is too large to show"};
    const auto [width, height] = Fitted(config.input.width, config.input.height, maxSide);
    Image image{width, height, rowOrder, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
    config.options.flip = rowOrder == RowOrder::BottomFirst;
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.rgba.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = image.rgba.size();
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return Error{"truncated or corrupt WebP data"};
    return image;
}

}  // namespace

Image FitWithin(const Image& image, int maxSide) {
    const auto [width, height] = Fitted(image.width, image.height, maxSide);
    if (width == image.width && height == image.height) return image;
    Image fitted{width, height, image.rowOrder, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // Each target pixel averages the source pixels whose centres fall in its footprint (at least one).
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(static_cast<long long>(y) * image.height / height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * image.height / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * image.width / width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * image.width / width));
            unsigned sums[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = image.rgba.data() + (static_cast<std::size_t>(sy) * image.width + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c) sums[c] += row[c];
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* out = fitted.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sums[c] + count / 2) / count);
        }
    }
    return fitted;
}

Result<Image> DecodeThumbnail(std::span<const std::uint8_t> data, int maxSide, RowOrder rowOrder) {
    if (maxSide <= 0) return Error{"a thumbnail needs a size of at least 1 pixel"};
    if (data.empty()) return Error{"empty picture data"};
    if (IsJpeg(data)) return JpegThumbnail(data, maxSide, rowOrder);
    if (IsWebP(data)) return WebPThumbnail(data, maxSide, rowOrder);
    Result<Image> whole = DecodeImage(data, rowOrder);
    if (!whole) return whole;
    return FitWithin(whole.Value(), maxSide);
}

}  // namespace hp::codec
