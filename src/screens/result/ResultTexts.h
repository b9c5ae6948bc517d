// ResultTexts: the two texts the result page makes — the region count line under its localised label,
// with the number in the accent colour, and the name a saved or shared picture gets from the local time.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/async/Clock.h"

namespace hp::screens {

// The label without its last character (the colon of "Pieces:"), then " <color=#FF9B7E>", the count and
// "</color>".
std::string PiecesText(std::string_view label, std::size_t regions);

// "yyyy-MM-dd-HH-mm-ss.jpg" of the local time.
std::string PictureFileName(async::LocalTime now);

}  // namespace hp::screens
