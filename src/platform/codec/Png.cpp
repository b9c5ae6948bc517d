#include <png.h>

#include <string>
#include <string_view>

#include "platform/codec/Image.h"
#include "platform/codec/detail/NewImage.h"

namespace hp::codec {

namespace {

// libpng's simplified API keeps its own error state and never longjmps into our frames.
class PngReader {
public:
    PngReader() { _image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&_image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_image& Get() { return _image; }
    std::string Failure() const {
        // The memory reader's own words for running out of bytes.
        if (std::string_view(_image.message) == "read beyond end of data") return "truncated PNG data";
        return std::string("invalid PNG data: ") + _image.message;
    }

private:
    png_image _image{};
};

}  // namespace

Result<Image> DecodePng(std::span<const std::uint8_t> data, RowOrder rowOrder) {
    if (data.empty()) return Error{"empty PNG data"};
    PngReader reader;
    png_image& png = reader.Get();
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) return Error{reader.Failure()};
    // libpng refuses sides above 2^31 - 1 itself, so they fit an int.
    Result<Image> result = detail::NewImage(static_cast<int>(png.width), static_cast<int>(png.height), rowOrder);
    if (!result) return result;
    Image& image = result.Value();
    png.format = PNG_FORMAT_RGBA;
    // 16-bit files are taken as sRGB like 8-bit ones, so they lose precision but keep their colours.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // A negative stride asks libpng for the last row first.
    png_int_32 stride = image.width * 4;
    if (rowOrder == RowOrder::BottomFirst) stride = -stride;
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), stride, nullptr)) return Error{reader.Failure()};
    return result;
}

}  // namespace hp::codec
