#include "levelgen/PictureLevel.h"

#include <vector>

#include <opencv2/imgproc.hpp>

#include "app/LevelUuid.h"
#include "levelgen/Photo.h"
#include "levelgen/Raster.h"

namespace hp::levelgen {

namespace detail {
struct PictureData {
    cv::Mat raster;  // CV_8UC3, kLevelSide², prepared for its kind
    // The same at each of kPreviewSides, largest first.
    std::vector<cv::Mat> previews;
    PictureKind kind = PictureKind::Drawing;
};
}  // namespace detail

namespace {

// The sides previews are cut at: the smallest that is at least the side asked for, or the largest. Each
// halving quarters the pixels, and so the time.
constexpr int kPreviewSides[] = {kLevelSide / 2, kLevelSide / 4};
// Shares of the work, measured on a photo and on clip art: reading is mostly decoding or drawing; a
// photo's smoothing costs about as much again.
constexpr float kReadShare = 0.6f;
// Making the package: composing the level, encoding its images, writing the package.
constexpr float kComposeShare = 0.8f, kEncodeShare = 0.19f;

Progress ProgressOf(const GenerationControl& control) { return Progress(control.stop, control.progress); }

PictureError Cancelled() { return PictureError{PictureProblem::Cancelled, "cancelled"}; }

}  // namespace

PictureKind Picture::Kind() const { return _data->kind; }

Result<Picture, PictureError> LoadPicture(const std::filesystem::path& path, const GenerationControl& control) {
    const Progress progress = ProgressOf(control);
    if (progress.StopRequested()) return Cancelled();
    HP_TRY(RasterPicture read, RasterisePicture(path, progress.Span(0.0f, kReadShare), control.svgDeadline));
    auto data = std::make_shared<detail::PictureData>();
    data->kind = read.kind;
    try {
        data->raster = PreparePicture(read.rgb, data->kind, progress.Span(kReadShare, 1.0f));
        for (int side : kPreviewSides) {
            cv::Mat smaller;
            cv::resize(data->raster, smaller, cv::Size(side, side), 0, 0, cv::INTER_AREA);
            data->previews.push_back(std::move(smaller));
        }
    } catch (const Stopped&) {
        return Cancelled();
    }
    progress.Done();
    return Picture(std::move(data));
}

Result<codec::Image, PictureError> PreviewLevel(const Picture& picture, Detail detail, int side,
                                                const GenerationControl& control) {
    const Progress progress = ProgressOf(control);
    GenerateOptions options = OptionsFor(detail, picture.Data().kind);
    const std::vector<cv::Mat>& previews = picture.Data().previews;
    const cv::Mat* source = &previews.front();
    for (const cv::Mat& candidate : previews)
        if (candidate.cols >= side) source = &candidate;
    options.scale = static_cast<float>(source->cols) / kLevelSide;
    HP_TRY(LevelArtwork artwork, ComposeLevel(*source, options, progress.Span(0.0f, 0.97f)));
    if (progress.StopRequested()) return Cancelled();
    cv::Mat small, rgba;
    cv::resize(artwork.painted, small, cv::Size(side, side), 0, 0,
               side < artwork.painted.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::cvtColor(small, rgba, cv::COLOR_RGB2RGBA);
    codec::Image image{side, side, codec::RowOrder::TopFirst, {}};
    image.rgba.assign(rgba.data, rgba.data + rgba.total() * rgba.elemSize());
    progress.Done();
    return image;
}

Result<MadeLevel, PictureError> MakePictureLevel(const Picture& picture, Detail detail, const std::string& uuid,
                                                 const std::filesystem::path& outDir, const std::string& password,
                                                 const GenerationControl& control) {
    if (!app::IsUsableUuid(uuid))
        return PictureError{PictureProblem::WriteFailed, "the uuid \"" + uuid + "\" is no plain file name"};
    const Progress progress = ProgressOf(control);
    if (progress.StopRequested()) return Cancelled();
    HP_TRY(LevelArtwork artwork, ComposeLevel(picture.Data().raster, OptionsFor(detail, picture.Data().kind),
                                              progress.Span(0.0f, kComposeShare)));
    HP_TRY(LevelFiles files,
           EncodeLevel(artwork, uuid, false, progress.Span(kComposeShare, kComposeShare + kEncodeShare)));
    HP_TRY(WriteLevel(files, outDir, uuid, password, Encryption::WinZipAes,
                      progress.Span(kComposeShare + kEncodeShare, 1.0f)));
    progress.Done();
    return MadeLevel{PackagePath(outDir, uuid), ThumbnailPath(outDir, uuid),
                     static_cast<int>(artwork.level.regions.size()), static_cast<int>(artwork.level.groups.size())};
}

}  // namespace hp::levelgen
