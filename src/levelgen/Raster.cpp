/*
 * Turns a picture file into a square canvas on white. The whole file is read under a size limit
 * and its leading bytes, not its name, choose the path: PNG, JPEG and WebP are checked by header,
 * decoded, blended onto white and scaled, while anything else goes to the SVG rasteriser. Failures
 * travel back as PictureError values; a stop travels as an exception that RasterisePicture turns
 * into a Cancelled error at the end.
 */
#include "levelgen/Raster.h"

#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "levelgen/Geometry.h"
#include "levelgen/Photo.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Other is not an error in itself; it sends the bytes to the SVG rasteriser.
enum class Format { Png, Jpeg, WebP, Other };

PictureError Problem(PictureProblem code, std::string text) { return PictureError{code, std::move(text)}; }

Result<Bytes, PictureError> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw; a directory or a path that cannot be
    // examined also ends here.
    if (!std::filesystem::is_regular_file(path, error))
        return Problem(PictureProblem::Unreadable, "cannot read " + path.string() + ": no such file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Must come before the size test: on failure file_size answers the largest uintmax_t, which
    // would otherwise be taken for a file that is too large.
    if (error) return Problem(PictureProblem::Unreadable, "cannot read " + path.string() + ": " + error.message());
    if (size > kMaxPictureBytes)
        return Problem(PictureProblem::TooLarge, path.string() + " is " + std::to_string(size >> 20) +
                                                     " MiB; a picture may have at most " +
                                                     std::to_string(kMaxPictureBytes >> 20) + " MiB");
    std::ifstream file(path, std::ios::binary);
    if (!file) return Problem(PictureProblem::Unreadable, "cannot read " + path.string());
    Bytes bytes;
    // Only a hint from the size seen earlier. The loop of iterators reads to the actual end, so
    // `bytes` holds what was really read.
    bytes.reserve(size);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) return Problem(PictureProblem::Unreadable, "cannot read " + path.string());
    if (bytes.empty()) return Problem(PictureProblem::Unreadable, path.string() + " is empty");
    return bytes;
}

// The length test comes first, so a file shorter than `at` plus the prefix answers false without
// being read past its end. Bytes are compared as unsigned because a plain char may be signed, and
// 0x89 would then never equal its byte.
bool StartsWith(const Bytes& bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char want, std::uint8_t got) { return static_cast<std::uint8_t>(want) == got; });
}

Format FormatOf(const Bytes& bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return Format::Png;
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return Format::Jpeg;
    // RIFF is a container for other kinds of data too. Its four-byte length sits between the two
    // marks, hence the offset 8.
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8)) return Format::WebP;
    return Format::Other;
}

const char* NameOf(Format format) {
    switch (format) {
        case Format::Png: return "PNG";
        case Format::Jpeg: return "JPEG";
        case Format::WebP: return "WebP";
        case Format::Other: break;
    }
    return "picture";
}

// Lets a unique_ptr own the decoder handle, so each return in the JPEG case releases it.
struct TurboJpegDestroy {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The size the file's header claims, read before any pixel is decoded; false when the header is broken.
bool HeaderSize(const Bytes& bytes, Format format, long& width, long& height) {
    switch (format) {
        case Format::Png: {
            // The signature, then the IHDR chunk: length, "IHDR", width and height as 32-bit big-endian.
            if (bytes.size() < 24 || !StartsWith(bytes, "IHDR", 12)) return false;
            // Bytes 00 00 08 00 give 2048. Where long has 32 bits, a set top bit gives a negative
            // number, which the caller turns away as a damaged header.
            auto word = [&](std::size_t at) {
                return static_cast<long>(bytes[at]) << 24 | static_cast<long>(bytes[at + 1]) << 16 |
                       static_cast<long>(bytes[at + 2]) << 8 | static_cast<long>(bytes[at + 3]);
            };
            // 8 bytes of signature, 4 of length and 4 of type come before the width; the height
            // ends at byte 24, the minimum size tested above.
            width = word(16);
            height = word(20);
            return true;
        }
        case Format::Jpeg: {
            std::unique_ptr<void, TurboJpegDestroy> handle(tjInitDecompress());
            int w = 0, h = 0, subsampling = 0, colourspace = 0;
            if (!handle ||
                tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &w, &h, &subsampling, &colourspace) != 0)
                return false;
            width = w;
            height = h;
            return true;
        }
        case Format::WebP: {
            int w = 0, h = 0;
            if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) return false;
            width = w;
            height = h;
            return true;
        }
        case Format::Other: break;
    }
    return false;
}

Result<cv::Mat, PictureError> RasteriseImage(const std::filesystem::path& path, const Bytes& bytes, Format format,
                                             const Progress& progress) {
    const std::string name = path.string();
    long width = 0, height = 0;
    // `width` and `height` are set only when HeaderSize succeeds. Zero and negative sizes count as
    // damage, so they must be caught before the minimum-side test, which would call them
    // NothingToPaint.
    if (!HeaderSize(bytes, format, width, height) || width <= 0 || height <= 0)
        return Problem(PictureProblem::Damaged,
                       name + " is a damaged " + NameOf(format) + ": its header does not read");
    // The limits are applied to the claimed size, ahead of DecodeImage, so a small file claiming
    // huge dimensions costs no decoding.
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return Problem(PictureProblem::TooLarge, name + " is " + std::to_string(width) + " x " +
                                                     std::to_string(height) + " pixels; a picture may have at most " +
                                                     std::to_string(kMaxPictureSide) + " on each side");
    if (width < kMinPictureSide || height < kMinPictureSide)
        return Problem(PictureProblem::NothingToPaint, name + " is " + std::to_string(width) + " x " +
                                                           std::to_string(height) +
                                                           " pixels; a picture needs at least " +
                                                           std::to_string(kMinPictureSide) + " pixels on each side");
    progress.At(0.05f);
    // The decoders refuse a file that ends early (a JPEG's missing part would otherwise be painted grey).
    Result<codec::Image> decoded = codec::DecodeImage(bytes);
    if (!decoded)
        return Problem(PictureProblem::Damaged, name + " is a damaged " + NameOf(format) + ": " + decoded.ErrorText());
    progress.At(0.6f);
    codec::Image& image = decoded.Value();

    // Transparent parts of the picture become the white ground before scaling, so edges blend into white.
    cv::Mat rgba(image.height, image.width, CV_8UC4, image.rgba.data());
    cv::Mat rgb(image.height, image.width, CV_8UC3);
    // OpenCV may run this on several threads at once. Each call writes only the output pixel at
    // its own position, so no lock is needed.
    rgba.forEach<cv::Vec4b>([&](const cv::Vec4b& pixel, const int* at) {
        int alpha = pixel[3];
        cv::Vec3b& out = rgb.at<cv::Vec3b>(at[0], at[1]);
        // Black at alpha 51 becomes 255 * 204 / 255 = 204. Alpha 255 keeps the colour exactly, and
        // alpha 0 gives 255 whatever colour was stored.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha)) / 255);
    });
    // `rgba` was a view onto this buffer, not a copy, so nothing after this line may read it.
    image.rgba = {};
    progress.At(0.8f);

    const int side = kLevelSide;
    cv::Rect2d fit = FitCentred(image.width, image.height, side);
    // Only the size of the fit is used. Rounding could bring a very thin side to 0, which
    // cv::resize does not accept, so each side is at least 1.
    cv::Size size(std::max(1, static_cast<int>(std::lround(fit.width))),
                  std::max(1, static_cast<int>(std::lround(fit.height))));
    cv::Mat scaled;
    // The width alone decides, since both sides scale by the same factor. Area averaging takes in
    // all the source pixels when shrinking, where linear sampling would skip some and leave jagged
    // lines.
    bool shrinking = size.width < image.width;
    cv::resize(rgb, scaled, size, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::Mat canvas(side, side, CV_8UC3, cv::Scalar(255, 255, 255));
    // The rectangle is a view into the canvas with the size and type of `scaled`, so copyTo writes
    // in place; with another size it would allocate a new image and leave the canvas white. A
    // height of 1536 starts at row 256, and an odd gap leaves its extra pixel below or to the
    // right.
    scaled.copyTo(canvas(cv::Rect((side - size.width) / 2, (side - size.height) / 2, size.width, size.height)));
    progress.At(1.0f);
    return canvas;
}

}  // namespace

Result<RasterPicture, PictureError> RasterisePicture(const std::filesystem::path& path, const Progress& progress,
                                                     std::chrono::milliseconds svgDeadline) {
    try {
        HP_TRY(Bytes bytes, ReadWholeFile(path));
        progress.At(0.05f);
        const Format format = FormatOf(bytes);
        if (format != Format::Other) {
            HP_TRY(cv::Mat rgb, RasteriseImage(path, bytes, format, progress.Span(0.05f, 0.95f)));
            // Judged on the finished canvas, white margins included, not on the decoded picture.
            const PictureKind kind = KindOf(rgb);
            progress.At(1.0f);
            return RasterPicture{std::move(rgb), kind};
        }
        Result<cv::Mat, PictureError> drawn = RasteriseSvg(bytes, kLevelSide, progress.Span(0.05f, 1.0f), svgDeadline);
        // The SVG rasteriser is given bytes only, so the path is put in front of its message here.
        if (!drawn) return PictureError{drawn.Error().code, path.string() + ": " + drawn.Error().message};
        return RasterPicture{std::move(drawn).Value(), PictureKind::Drawing};
    } catch (const Stopped&) {
        // Only Stopped is caught; other exceptions, such as a failed allocation, pass on to the
        // caller.
        return Problem(PictureProblem::Cancelled, "cancelled");
    }
}

}  // namespace hp::levelgen
