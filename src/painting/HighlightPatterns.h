// HighlightPatterns: the patterns a highlighted region shows — dots, a diagonal hatch and a checker, grey
// ink on faint white so that they read over any colour. Each is a 128² tile that repeats seamlessly, with
// mipmaps, so it stays calm when the canvas is zoomed out. Generated once at start; main thread only, with
// the GL context current.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Texture.h"

namespace hp::painting {

inline constexpr int kHighlightPatternSize = 128;

// In the order the settings list them; the default style (1) is the hatch.
std::vector<std::shared_ptr<gfx::Texture>> MakeHighlightPatterns();

}  // namespace hp::painting
