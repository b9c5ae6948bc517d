// Images for the codec tests, made by code: synthetic pixels, PNGs written with libpng, WebPs made by
// Debian's cwebp from those PNGs, and headers patched to claim sizes the decoders must refuse.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codec/Image.h"

namespace hp::codec::test {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

// A top-first image whose pixel (x, y) is `pixel(x, y)`.
Image MakeImage(int width, int height, const std::function<Pixel(int x, int y)>& pixel);
Pixel PixelAt(const Image& image, int x, int y);  // (x, y) counted from the top row, whatever the row order

// Smooth colours with a few edges, opaque: the kind of picture lossy codecs are made for.
Image MakePicture(int width, int height);

// A PNG of the image (which must be top first) in a libpng simplified format such as PNG_FORMAT_RGBA.
Bytes WritePng(const Image& image, std::uint32_t pngFormat);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// True when Debian's cwebp is on the PATH; tests that need it skip without it.
bool HaveCwebp();
// The WebP that cwebp makes of the image with the given options ("-lossless -exact", "-q 80"); a test
// failure and nullopt when cwebp fails.
std::optional<Bytes> Cwebp(const Image& image, const std::string& options);

// Copies of valid files whose headers claim width x height, so that decoders see a size before any pixels.
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height);
Bytes WithJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);
Bytes WithVp8lSize(Bytes webp, int width, int height);  // a lossless WebP without VP8X
Bytes WithVp8Size(Bytes webp, int width, int height);   // a lossy WebP without VP8X

}  // namespace hp::codec::test
