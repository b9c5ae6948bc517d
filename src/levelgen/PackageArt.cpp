/*
 * Turns a level package into pictures and data ready for display, and writes such pictures out as
 * PNG files. The archive is read into memory in one go, after which the description, outline and
 * stencil are required and the coloured picture is optional. Stencil pixels become region indices,
 * which also serve to paint the level when no coloured picture exists. The pixel loops walk
 * several images by row pointer without bounds checks, so the images' sizes are compared before
 * they are used together.
 */
#include "levelgen/PackageArt.h"

#include <map>

#include <opencv2/imgproc.hpp>

#include "levelgen/DetailJson.h"
#include "levelgen/Package.h"
#include "levelgen/PackageNames.h"
#include "levelgen/Stencil.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

namespace {

// The wrapping Mat only borrows the decoded pixels, which die with `decoded` on return, so the
// result has to be a clone.
Result<cv::Mat> DecodeEntry(const PackageContents& contents, const std::string& name) {
    auto found = contents.find(name);
    if (found == contents.end()) return Error{"the package has no " + name};
    Result<codec::Image> decoded = codec::DecodeWebP(found->second);
    if (!decoded) return Error{name + " does not decode: " + decoded.ErrorText()};
    codec::Image& image = decoded.Value();
    cv::Mat wrapped(image.height, image.width, CV_8UC4, image.rgba.data());
    return wrapped.clone();
}

cv::Mat IndicesOf(const cv::Mat& stencil) {
    cv::Mat indices(stencil.size(), CV_32S);
    for (int y = 0; y < stencil.rows; ++y) {
        const cv::Vec4b* in = stencil.ptr<cv::Vec4b>(y);
        int* out = indices.ptr<int>(y);
        for (int x = 0; x < stencil.cols; ++x) out[x] = StencilIndex(in[x]);
    }
    return indices;
}

// The look of a finished level without a coloured picture: every region in its group's colour, white
// elsewhere, the outline over it.
cv::Mat PaintFromStencil(const Level& level, const cv::Mat& indices, const cv::Mat& outline) {
    std::map<int, cv::Vec3b> colourOf;
    for (const LevelRegion& region : level.regions) {
        // Group numbers start at 1, so group 1 is groups[0]. A region whose group is out of range
        // gets no colour and stays white.
        if (region.group < 1 || region.group > static_cast<int>(level.groups.size())) continue;
        const Rgb& colour = level.groups[region.group - 1].colour;
        colourOf[region.index] = cv::Vec3b(colour.r, colour.g, colour.b);
    }
    cv::Mat picture(indices.size(), CV_8UC3);
    for (int y = 0; y < indices.rows; ++y) {
        const int* ids = indices.ptr<int>(y);
        const cv::Vec4b* line = outline.ptr<cv::Vec4b>(y);
        cv::Vec3b* out = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < indices.cols; ++x) {
            auto found = colourOf.find(ids[x]);
            cv::Vec3b fill = found == colourOf.end() ? cv::Vec3b(255, 255, 255) : found->second;
            int alpha = line[x][3];
            // Blends the outline over the fill by its alpha; adding 127 makes the integer division
            // round to nearest. A fill of 200 under black at alpha 128 gives (200 * 127 + 0 + 127)
            // / 255 = 100.
            for (int c = 0; c < 3; ++c)
                out[x][c] = static_cast<std::uint8_t>((fill[c] * (255 - alpha) + line[x][c] * alpha + 127) / 255);
        }
    }
    return picture;
}

}  // namespace

Result<PackageArt> OpenPackageArt(const std::filesystem::path& package, const std::string& uuid,
                                  const std::string& password) {
    // Puts the package's path before each message, so the helpers need not know which file they
    // work on.
    auto fail = [&](const std::string& why) { return Error{package.string() + ": " + why}; };
    Result<PackageContents> contents = ReadPackage(package, password);
    if (!contents) return fail(contents.ErrorText());
    const PackageNames names(uuid);
    auto detail = contents.Value().find(names.detail);
    if (detail == contents.Value().end()) return fail("the package has no " + names.detail);
    Result<Level> level =
        ReadDetailJson(std::string_view(reinterpret_cast<const char*>(detail->second.data()), detail->second.size()));
    if (!level) return fail(level.ErrorText());
    Result<cv::Mat> outline = DecodeEntry(contents.Value(), names.outline);
    if (!outline) return fail(outline.ErrorText());
    Result<cv::Mat> stencil = DecodeEntry(contents.Value(), names.stencil);
    if (!stencil) return fail(stencil.ErrorText());
    // Must come before painting, which reads an outline pixel for each stencil pixel.
    if (stencil.Value().size() != outline.Value().size()) return fail("the outline and the stencil differ in size");

    PackageArt art;
    art.level = std::move(level).Value();
    art.outline = std::move(outline).Value();
    art.indices = IndicesOf(stencil.Value());
    // Absence is normal and leads to painting from the stencil, but a coloured picture that is
    // present and broken, or of another size, is an error rather than a reason to fall back.
    if (contents.Value().contains(names.coloured)) {
        Result<cv::Mat> coloured = DecodeEntry(contents.Value(), names.coloured);
        if (!coloured) return fail(coloured.ErrorText());
        if (coloured.Value().size() != art.outline.size()) return fail("the coloured picture differs in size");
        // Alpha is dropped, not blended, so the picture's own RGB values are kept as they are.
        cv::cvtColor(coloured.Value(), art.painted, cv::COLOR_RGBA2RGB);
    } else {
        art.painted = PaintFromStencil(art.level, art.indices, art.outline);
    }
    return art;
}

Result<void> WriteRgbPng(const std::filesystem::path& path, const cv::Mat& rgb) {
    codec::Image image;
    image.width = rgb.cols;
    image.height = rgb.rows;
    cv::Mat rgba;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    // Copying from datastart to dataend is right only for a matrix without gaps between its rows.
    // The freshly allocated output of cvtColor is one, even if `rgb` is a view into a larger
    // picture.
    image.rgba.assign(rgba.datastart, rgba.dataend);
    Result<std::vector<std::uint8_t>> png = codec::EncodePng(image);
    if (!png) return Error{"cannot encode " + path.string() + ": " + png.ErrorText()};
    return WriteFileWhole(path, png.Value());
}

}  // namespace hp::levelgen
