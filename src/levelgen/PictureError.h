// Why a picture cannot become a level: a code the game turns into a message in the player's language, and
// the generator's own words for the log. Every stage from reading the file to writing the package answers
// these. Plain values; any thread.
#pragma once

#include "platform/Result.h"

namespace hp::levelgen {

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

}  // namespace hp::levelgen
