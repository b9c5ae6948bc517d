// Image decoding and encoding for the game's pictures: WebP (level images), PNG and JPEG (thumbnails,
// saved pictures), JPEG encoding with a quality, lossless PNG encoding (screenshots), and MD5. Decoders
// never trust their input: images larger than kMaxImageSide on either side, truncated or malformed data
// give a clear error, never a crash.
// Pure functions on bytes; any thread (decoding runs on workers).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace hp::codec {

inline constexpr int kMaxImageSide = 4096;

// Which image row comes first in the pixel buffer. GL textures start at the bottom row.
enum class RowOrder { TopFirst, BottomFirst };

// Tightly packed 8-bit RGBA pixels, `width * height * 4` bytes, rows in `rowOrder`.
struct Image {
    int width = 0;
    int height = 0;
    RowOrder rowOrder = RowOrder::TopFirst;
    std::vector<std::uint8_t> rgba;
};

// Decoders answer the image, or why there is none ("truncated WebP data", "image 5000 x 5000 exceeds 4096 x 4096").
Result<Image> DecodeWebP(std::span<const std::uint8_t> data, RowOrder rowOrder = RowOrder::TopFirst);
// How DecodeWebPInto lays out each pixel: 8-bit RGBA, or RGB565 as one native 16-bit value with red in the
// top bits (as an RGB565 texture takes it), each channel the top bits of its 8-bit value.
enum class PixelLayout { Rgba8, Rgb565 };
// Where a decoder may write an image of the size its header claims: exactly `width * height` pixels of the
// layout asked for (4 or 2 bytes each) that stay valid until the decoder returns. Answering an empty span
// refuses the image.
using PixelDestination = std::function<std::span<std::uint8_t>(int width, int height)>;
// DecodeWebP into memory the caller owns, so a decoder that reuses or shapes its buffers pays for no copy
// and no zero-filling.
Result<void> DecodeWebPInto(std::span<const std::uint8_t> data, RowOrder rowOrder, const PixelDestination& destination,
                            PixelLayout layout = PixelLayout::Rgba8);
Result<Image> DecodePng(std::span<const std::uint8_t> data, RowOrder rowOrder = RowOrder::TopFirst);
Result<Image> DecodeJpeg(std::span<const std::uint8_t> data, RowOrder rowOrder = RowOrder::TopFirst);
// Picks the decoder by the data's signature (WebP, PNG or JPEG).
Result<Image> DecodeImage(std::span<const std::uint8_t> data, RowOrder rowOrder = RowOrder::TopFirst);

// JPEG of an RGBA image (alpha dropped) at quality 0..100.
Result<std::vector<std::uint8_t>> EncodeJpeg(const Image& image, int quality);
// PNG of an RGBA image (alpha kept), in either row order.
Result<std::vector<std::uint8_t>> EncodePng(const Image& image);

// MD5 digest of the bytes as 32 lower-case hexadecimal digits. Throws std::runtime_error only when OpenSSL
// cannot compute a digest at all (out of memory, or MD5 disabled).
std::string Md5Hex(std::string_view bytes);

}  // namespace hp::codec
