// A level made from a player's own picture, in the game: the picture is read once (LoadPicture), previewed at
// each detail the player tries (PreviewLevel) and then made into a level package (MakePictureLevel). The
// errors are coded so the game can say in the player's language why a picture cannot become a level.
// Worker threads; a Picture may be shared by several calls at once.
//
//   HP_TRY(Picture picture, LoadPicture(path, control));
//   HP_TRY(codec::Image shown, PreviewLevel(picture, Detail::Medium, 512, control));
//   HP_TRY(MadeLevel made, MakePictureLevel(picture, Detail::Medium, uuid, dir, password, control));
//
// A preview is cut from the picture at a half or a quarter of its side (the smallest no smaller than the
// preview), with every length scaled to match, so that it looks like the level and follows a change of
// detail within half a second.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "levelgen/GenerateOptions.h"
#include "levelgen/MakeLevel.h"
#include "levelgen/PictureError.h"
#include "levelgen/SvgRaster.h"
#include "platform/Result.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

// What a long call reports and obeys: the fraction done, 0..1 and never falling, on the working thread, and
// a stop that ends it within a few tens of milliseconds with PictureProblem::Cancelled, leaving nothing
// written.
struct GenerationControl {
    std::stop_token stop;
    std::function<void(float fraction)> progress;
    // How long an SVG may take to draw before it is TooSlow.
    std::chrono::milliseconds svgDeadline = kSvgDeadline;
};

namespace detail {
struct PictureData;
}

// A picture read and rasterised, ready to be cut at any detail. Cheap to copy.
class Picture {
public:
    explicit Picture(std::shared_ptr<const detail::PictureData> data) : _data(std::move(data)) {}
    const detail::PictureData& Data() const { return *_data; }
    // Whether it was read as a drawing or a photo, which OptionsFor tunes apart.
    PictureKind Kind() const;

private:
    std::shared_ptr<const detail::PictureData> _data;
};

Result<Picture, PictureError> LoadPicture(const std::filesystem::path& path, const GenerationControl& control = {});

// The level as it would look painted, with its outline, `side` × `side` RGBA, rows top first.
Result<codec::Image, PictureError> PreviewLevel(const Picture& picture, Detail detail, int side,
                                                const GenerationControl& control = {});

// Writes DIR/<uuid>.zip and DIR/<uuid>_thumb.webp; on any failure, cancellation included, neither is left.
Result<MadeLevel, PictureError> MakePictureLevel(const Picture& picture, Detail detail, const std::string& uuid,
                                                 const std::filesystem::path& outDir, const std::string& password,
                                                 const GenerationControl& control = {});

}  // namespace hp::levelgen
