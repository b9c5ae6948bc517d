#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/codec/Image.h"
#include "platform/codec/detail/NewImage.h"

namespace hp::codec {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

std::string TurboJpegError(tjhandle handle) { return tjGetErrorStr2(handle); }

}  // namespace

Result<Image> DecodeJpeg(std::span<const std::uint8_t> data, RowOrder rowOrder) {
    if (data.empty()) return Error{"empty JPEG data"};
    Handle handle(tjInitDecompress());
    if (!handle) return Error{"TurboJPEG could not start: " + TurboJpegError(nullptr)};
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data.data(), data.size(), &width, &height, &subsampling, &colorspace) != 0)
        return Error{"invalid JPEG data: " + TurboJpegError(handle.get())};
    // A stream of tables alone, or one cut before its frame header, passes the header read with no size.
    if (width == 0 || height == 0) return Error{"JPEG data holds no image"};

    Result<Image> result = detail::NewImage(width, height, rowOrder);
    if (!result) return result;
    Image& image = result.Value();
    // libjpeg only warns about a file that ends early and fills the rest with grey; a picture with a missing
    // part is refused like any other broken file. The scan limit stops progressive files built to stall.
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (rowOrder == RowOrder::BottomFirst) flags |= TJFLAG_BOTTOMUP;
    if (tjDecompress2(handle.get(), data.data(), data.size(), image.rgba.data(), width, width * 4, height, TJPF_RGBA,
                      flags) != 0) {
        const char* kind =
            tjGetErrorCode(handle.get()) == TJERR_WARNING ? "truncated or corrupt JPEG data: " : "invalid JPEG data: ";
        return Error{kind + TurboJpegError(handle.get())};
    }
    return result;
}

Result<std::vector<std::uint8_t>> EncodeJpeg(const Image& image, int quality) {
    auto fail = [](std::string text) { return Error{std::move(text)}; };
    if (image.width <= 0 || image.height <= 0)
        return fail("image " + std::to_string(image.width) + " x " + std::to_string(image.height) + " has no pixels");
    std::size_t expected = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.rgba.size() != expected)
        return fail("image " + std::to_string(image.width) + " x " + std::to_string(image.height) + " needs " +
                    std::to_string(expected) + " bytes of pixels, has " + std::to_string(image.rgba.size()));
    Handle handle(tjInitCompress());
    if (!handle) return fail("TurboJPEG could not start: " + TurboJpegError(nullptr));

    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int flags = image.rowOrder == RowOrder::BottomFirst ? TJFLAG_BOTTOMUP : 0;
    int status = tjCompress2(handle.get(), image.rgba.data(), image.width, image.width * 4, image.height, TJPF_RGBA,
                             &jpeg, &size, TJSAMP_420, std::clamp(quality, 0, 100), flags);
    // TurboJPEG sizes its own buffer to the result, so only the bytes written are copied.
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (status != 0) return fail("JPEG encoding failed: " + TurboJpegError(handle.get()));
    return std::vector<std::uint8_t>(jpeg, jpeg + size);
}

}  // namespace hp::codec
