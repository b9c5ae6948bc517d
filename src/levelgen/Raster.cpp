#include "levelgen/Raster.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "platform/codec/Image.h"

namespace hp::levelgen {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The white border kept around a drawing, as a fraction of the side.
constexpr double kSvgMargin = 0.02;

Result<Bytes> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return Error{"cannot read " + path.string() + ": no such file"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error{"cannot read " + path.string()};
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return Error{"cannot read " + path.string()};
    if (bytes.empty()) return Error{path.string() + " is empty"};
    return bytes;
}

bool StartsWith(const Bytes& bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + at,
                      [](char want, std::uint8_t got) { return static_cast<std::uint8_t>(want) == got; });
}

bool IsRasterPicture(const Bytes& bytes) {
    return StartsWith(bytes, "\x89PNG") || StartsWith(bytes, "\xFF\xD8\xFF") ||
           (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8));
}

// The largest rectangle of the picture's aspect that fits the square, centred.
cv::Rect2d FitCentred(double width, double height, double side) {
    double scale = std::min(side / width, side / height);
    double w = width * scale, h = height * scale;
    return {(side - w) / 2, (side - h) / 2, w, h};
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

std::string TakeMessage(GError* error) {
    std::string text = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return text;
}

// The document's own size in pixels; documents that give only a viewBox use its size.
bool SvgSize(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength lengthWidth{}, lengthHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                         &viewBox);
    if (!hasViewBox || !(viewBox.width > 0) || !(viewBox.height > 0)) return false;
    width = viewBox.width;
    height = viewBox.height;
    return true;
}

Result<cv::Mat> RasteriseSvg(const std::filesystem::path& path, int side) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        std::string extension = path.extension().string();
        bool namedSvg = extension == ".svg" || extension == ".svgz" || extension == ".SVG";
        return Error{namedSvg ? "SVG " + path.string() + " does not parse: " + TakeMessage(error)
                              : path.string() + " is not a PNG, JPEG or SVG picture (" + TakeMessage(error) + ")"};
    }
    rsvg_handle_set_dpi(handle.get(), 96);
    double width = 0, height = 0;
    if (!SvgSize(handle.get(), width, height))
        return Error{"SVG " + path.string() + " has neither a size nor a viewBox"};

    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Error{"out of memory for a " + std::to_string(side) + " pixel picture"};
    std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(surface.get()));
    cairo_set_source_rgb(cairo.get(), 1, 1, 1);
    cairo_paint(cairo.get());
    // Pages of clip art often hold the drawing in one corner: what is centred and scaled to fit is the
    // part of the page that has ink on it, inside a small margin.
    RsvgRectangle page{0, 0, width, height};
    RsvgRectangle ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle.get(), nullptr, &page, &ink, &logical, &error))
        return Error{"SVG " + path.string() + " does not render: " + TakeMessage(error)};
    cv::Rect2d drawn = cv::Rect2d(ink.x, ink.y, ink.width, ink.height) & cv::Rect2d(0, 0, width, height);
    if (drawn.width > 0 && drawn.height > 0) {
        double margin = side * kSvgMargin;
        cv::Rect2d fit = FitCentred(drawn.width, drawn.height, side - 2 * margin);
        cairo_translate(cairo.get(), margin + fit.x, margin + fit.y);
        cairo_scale(cairo.get(), fit.width / drawn.width, fit.height / drawn.height);
        cairo_translate(cairo.get(), -drawn.x, -drawn.y);
        if (!rsvg_handle_render_document(handle.get(), cairo.get(), &page, &error))
            return Error{"SVG " + path.string() + " does not render: " + TakeMessage(error)};
    }
    cairo_surface_flush(surface.get());

    // Cairo's ARGB32 is premultiplied and native-endian (B, G, R, A in memory here); on the white ground
    // every pixel is opaque, so premultiplication changes nothing.
    cv::Mat bgra(side, side, CV_8UC4, cairo_image_surface_get_data(surface.get()),
                 static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())));
    cv::Mat rgb;
    cv::cvtColor(bgra, rgb, cv::COLOR_BGRA2RGB);
    return rgb;
}

Result<cv::Mat> RasteriseImage(const std::filesystem::path& path, const Bytes& bytes, int side) {
    Result<codec::Image> decoded = codec::DecodeImage(bytes);
    if (!decoded) return Error{"cannot decode " + path.string() + ": " + decoded.ErrorText()};
    codec::Image& image = decoded.Value();
    if (image.width < kMinPictureSide || image.height < kMinPictureSide)
        return Error{path.string() + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels; a picture needs at least " + std::to_string(kMinPictureSide) + " pixels on each side"};

    // Transparent parts of the picture become the white ground before scaling, so edges blend into white.
    cv::Mat rgba(image.height, image.width, CV_8UC4, image.rgba.data());
    cv::Mat rgb(image.height, image.width, CV_8UC3);
    rgba.forEach<cv::Vec4b>([&](const cv::Vec4b& pixel, const int* at) {
        int alpha = pixel[3];
        cv::Vec3b& out = rgb.at<cv::Vec3b>(at[0], at[1]);
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha)) / 255);
    });

    cv::Rect2d fit = FitCentred(image.width, image.height, side);
    cv::Size size(std::max(1, static_cast<int>(std::lround(fit.width))),
                  std::max(1, static_cast<int>(std::lround(fit.height))));
    cv::Mat scaled;
    bool shrinking = size.width < image.width;
    cv::resize(rgb, scaled, size, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::Mat canvas(side, side, CV_8UC3, cv::Scalar(255, 255, 255));
    scaled.copyTo(canvas(cv::Rect((side - size.width) / 2, (side - size.height) / 2, size.width, size.height)));
    return canvas;
}

}  // namespace

Result<cv::Mat> RasterisePicture(const std::filesystem::path& path, int side) {
    Result<Bytes> bytes = ReadWholeFile(path);
    if (!bytes) return Error{bytes.ErrorText()};
    if (IsRasterPicture(bytes.Value())) return RasteriseImage(path, bytes.Value(), side);
    return RasteriseSvg(path, side);
}

}  // namespace hp::levelgen
