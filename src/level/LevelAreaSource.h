// LevelAreaSource: the static description of one region of a level, as the package's metadata gives it:
// its index (also its stencil colour), the size and stencil-space position of its number label and its
// bounding box. Plain value, copied freely; any thread.
#pragma once

#include <cstdint>

namespace hp::level {

struct LevelAreaSource {
    std::int32_t Index = 0;
    float FontSize = 0;  // a whole number: the loader truncates the parsed size
    float NumberX = 0;
    float NumberY = 0;
    std::int32_t XMin = 0;
    std::int32_t XMax = 0;
    std::int32_t YMin = 0;
    std::int32_t YMax = 0;

    friend bool operator==(const LevelAreaSource&, const LevelAreaSource&) = default;
};

}  // namespace hp::level
