#include "levelgen/PictureLevel.h"

#include <opencv2/imgproc.hpp>

#include "levelgen/Raster.h"

namespace hp::levelgen {

namespace detail {
struct PictureData {
    cv::Mat raster;  // CV_8UC3, kLevelSide²
};
}  // namespace detail

namespace {

Result<void, PictureError> Step(const GenerationControl& control, float fraction) {
    if (control.stop.stop_requested()) return PictureError{PictureProblem::Cancelled, "cancelled"};
    if (control.progress) control.progress(fraction);
    return {};
}

Result<LevelArtwork, PictureError> Compose(const Picture& picture, Detail detail) {
    Result<LevelArtwork> artwork = ComposeLevel(picture.Data().raster, OptionsFor(detail));
    if (!artwork) return PictureError{PictureProblem::NothingToPaint, artwork.ErrorText()};
    return std::move(artwork).Value();
}

}  // namespace

GenerateOptions OptionsFor(Detail detail) {
    switch (detail) {
        case Detail::Simple: return {.colours = 12, .regions = 150};
        case Detail::Medium: return {.colours = 16, .regions = 400};
        case Detail::Detailed: return {.colours = 24, .regions = 1000};
    }
    return {};
}

Result<Picture, PictureError> LoadPicture(const std::filesystem::path& path, const GenerationControl& control) {
    HP_TRY(Step(control, 0.0f));
    Result<cv::Mat> raster = RasterisePicture(path);
    if (!raster) return PictureError{PictureProblem::NotAPicture, raster.ErrorText()};
    HP_TRY(Step(control, 1.0f));
    return Picture(std::make_shared<const detail::PictureData>(detail::PictureData{std::move(raster).Value()}));
}

Result<codec::Image, PictureError> PreviewLevel(const Picture& picture, Detail detail, int side,
                                                const GenerationControl& control) {
    HP_TRY(Step(control, 0.0f));
    HP_TRY(LevelArtwork artwork, Compose(picture, detail));
    HP_TRY(Step(control, 0.9f));
    cv::Mat small, rgba;
    cv::resize(artwork.painted, small, cv::Size(side, side), 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, rgba, cv::COLOR_RGB2RGBA);
    codec::Image image{side, side, codec::RowOrder::TopFirst, {}};
    image.rgba.assign(rgba.data, rgba.data + rgba.total() * rgba.elemSize());
    HP_TRY(Step(control, 1.0f));
    return image;
}

Result<MadeLevel, PictureError> MakePictureLevel(const Picture& picture, Detail detail, const std::string& uuid,
                                                 const std::filesystem::path& outDir, const std::string& password,
                                                 const GenerationControl& control) {
    HP_TRY(Step(control, 0.0f));
    HP_TRY(LevelArtwork artwork, Compose(picture, detail));
    HP_TRY(Step(control, 0.6f));
    Result<LevelFiles> files = EncodeLevel(artwork, uuid, false);
    if (!files) return PictureError{PictureProblem::WriteFailed, files.ErrorText()};
    HP_TRY(Step(control, 0.9f));
    if (Result<void> written = WriteLevel(files.Value(), outDir, uuid, password, Encryption::WinZipAes); !written)
        return PictureError{PictureProblem::WriteFailed, written.ErrorText()};
    // Written is done: a stop asked for now comes too late to cancel.
    if (control.progress) control.progress(1.0f);
    return MadeLevel{PackagePath(outDir, uuid), ThumbnailPath(outDir, uuid),
                     static_cast<int>(artwork.level.regions.size()), static_cast<int>(artwork.level.groups.size())};
}

}  // namespace hp::levelgen
