// A level made from a player's own picture, in the game: the picture is read once (LoadPicture), previewed at
// each detail the player tries (PreviewLevel) and then made into a level package (MakePictureLevel). The
// errors are coded so the game can say in the player's language why a picture cannot become a level.
// Worker threads; a Picture may be shared by several calls at once.
//
//   HP_TRY(Picture picture, LoadPicture(path, control));
//   HP_TRY(codec::Image shown, PreviewLevel(picture, Detail::Medium, 512, control));
//   HP_TRY(MadeLevel made, MakePictureLevel(picture, Detail::Medium, uuid, dir, password, control));
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "levelgen/MakeLevel.h"
#include "platform/Result.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

enum class Detail { Simple, Medium, Detailed };

enum class PictureProblem {
    Unreadable,      // missing, empty, or the file system refused it
    NotAPicture,     // no format we read
    Damaged,         // a picture of a known format that is truncated or corrupt
    TooLarge,        // more pixels than a level is made from
    NothingToPaint,  // one colour, or nothing left once quantised
    TooManyRegions,  // would make more regions than the game draws
    TooSlow,         // an SVG that does not finish drawing in time
    Cancelled,
    WriteFailed,
};
using PictureError = CodedError<PictureProblem>;

// What a long call reports and obeys: the fraction done, 0..1, on the working thread, and a stop that ends it
// at its next step with PictureProblem::Cancelled.
struct GenerationControl {
    std::stop_token stop;
    std::function<void(float fraction)> progress;
};

// The generator's settings for a detail the player picks.
GenerateOptions OptionsFor(Detail detail);

namespace detail {
struct PictureData;
}

// A picture read and rasterised, ready to be cut at any detail. Cheap to copy.
class Picture {
public:
    explicit Picture(std::shared_ptr<const detail::PictureData> data) : _data(std::move(data)) {}
    const detail::PictureData& Data() const { return *_data; }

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
