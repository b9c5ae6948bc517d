#include "CodecFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TempDir.h"

namespace hp::codec::test {

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

Image MakeImage(int width, int height, const std::function<Pixel(int x, int y)>& pixel) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (std::uint8_t channel : pixel(x, y)) image.rgba.push_back(channel);
    return image;
}

Pixel PixelAt(const Image& image, int x, int y) {
    int row = image.rowOrder == RowOrder::TopFirst ? y : image.height - 1 - y;
    std::size_t offset = (static_cast<std::size_t>(row) * image.width + x) * 4;
    return {image.rgba.at(offset), image.rgba.at(offset + 1), image.rgba.at(offset + 2), image.rgba.at(offset + 3)};
}

Image MakePicture(int width, int height) {
    return MakeImage(width, height, [width, height](int x, int y) {
        double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
        bool inDisc = std::hypot(u - 0.5, v - 0.5) < 0.3;
        return Pixel{static_cast<std::uint8_t>(inDisc ? 230 : 40 + 160 * u),
                     static_cast<std::uint8_t>(inDisc ? 200 : 60 + 120 * v),
                     static_cast<std::uint8_t>(inDisc ? 40 : 128 + 100 * std::sin(6.0 * u)), 255};
    });
}

Bytes WritePng(const Image& image, std::uint32_t pngFormat) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    // Simplified writes take pixels in the written format, so the RGBA pixels are converted first.
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> colormap;
    if (pngFormat & PNG_FORMAT_FLAG_COLORMAP) {
        // One palette entry per distinct colour, in order of first use.
        std::vector<Pixel> palette;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            Pixel p{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
            auto found = std::find(palette.begin(), palette.end(), p);
            if (found == palette.end()) found = palette.insert(palette.end(), p);
            pixels.push_back(static_cast<std::uint8_t>(found - palette.begin()));
        }
        for (const Pixel& p : palette) colormap.insert(colormap.end(), p.begin(), p.end());
        png.format = PNG_FORMAT_RGBA_COLORMAP;
        png.colormap_entries = static_cast<png_uint_32>(palette.size());
    } else {
        png.format = pngFormat;
        int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(pngFormat));
        bool grey = (pngFormat & PNG_FORMAT_FLAG_COLOR) == 0, alpha = (pngFormat & PNG_FORMAT_FLAG_ALPHA) != 0;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
            if (grey) {
                pixels.push_back(image.rgba[i]);
            } else {
                pixels.insert(pixels.end(), image.rgba.begin() + i, image.rgba.begin() + i + 3);
            }
            if (alpha) pixels.push_back(image.rgba[i + 3]);
        }
        EXPECT_EQ(pixels.size(), image.rgba.size() / 4 * channels);
    }
    png_alloc_size_t size = 0;
    EXPECT_TRUE(
        png_image_write_get_memory_size(png, size, 0, pixels.data(), 0, colormap.empty() ? nullptr : colormap.data()))
        << png.message;
    Bytes bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0,
                                          colormap.empty() ? nullptr : colormap.data()))
        << png.message;
    bytes.resize(size);
    return bytes;
}

bool HaveCwebp() { return std::system("command -v cwebp >/dev/null 2>&1") == 0; }

std::optional<Bytes> Cwebp(const Image& image, const std::string& options) {
    hp::test::TempDir dir;
    WriteFile(dir / "in.png", WritePng(image, PNG_FORMAT_RGBA));
    std::string command = "cwebp -quiet " + options + " '" + (dir / "in.png") + "' -o '" + (dir / "out.webp") +
                          "' 2>'" + (dir / "errors.txt") + "'";
    if (std::system(command.c_str()) != 0) {
        Bytes errors = ReadFile(dir / "errors.txt");
        ADD_FAILURE() << command << " failed: " << std::string(errors.begin(), errors.end());
        return std::nullopt;
    }
    return ReadFile(dir / "out.webp");
}

Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // The IHDR chunk comes right after the signature: length, "IHDR", width, height, ..., CRC at 29.
    PutBigEndian32(png, 16, width);
    PutBigEndian32(png, 20, height);
    PutBigEndian32(png, 29, Crc32(std::span(png).subspan(12, 17)));
    return png;
}

Bytes WithJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // Walk the marker segments after SOI up to the frame header (SOF0 to SOF2).
    std::size_t at = 2;
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        std::uint8_t marker = jpeg[at + 1];
        if (marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
        at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no frame header found in the JPEG";
    return jpeg;
}

Bytes WithVp8lSize(Bytes webp, int width, int height) {
    EXPECT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8L") << "expected a simple lossless WebP";
    // After the 0x2f signature at 20: 14 bits of width - 1, 14 bits of height - 1, least significant first.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(webp.at(21 + i)) << (8 * i);
    bits = (bits & ~0x0FFFFFFFu) | static_cast<std::uint32_t>(width - 1) | static_cast<std::uint32_t>(height - 1) << 14;
    for (int i = 0; i < 4; ++i) webp.at(21 + i) = static_cast<std::uint8_t>(bits >> (8 * i));
    return webp;
}

Bytes WithVp8Size(Bytes webp, int width, int height) {
    EXPECT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8 ") << "expected a simple lossy WebP";
    // The key frame header: a 3-byte tag, the start code 9d 01 2a, then 16-bit width and height (14 bits each).
    webp.at(26) = static_cast<std::uint8_t>(width);
    webp.at(27) = static_cast<std::uint8_t>((webp.at(27) & 0xC0) | (width >> 8));
    webp.at(28) = static_cast<std::uint8_t>(height);
    webp.at(29) = static_cast<std::uint8_t>((webp.at(29) & 0xC0) | (height >> 8));
    return webp;
}

}  // namespace hp::codec::test
