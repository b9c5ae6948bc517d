// LevelGroupSource: the static description of one colour group of a level: its 1-based number, its
// colour as "#RRGGBB" and the indices of its regions. Colour and indices may be absent in stored records.
// Plain value, copied freely; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hp::level {

struct LevelGroupSource {
    std::int32_t Index = 0;
    std::optional<std::string> Color;
    std::optional<std::vector<std::int32_t>> Indices;

    friend bool operator==(const LevelGroupSource&, const LevelGroupSource&) = default;
};

}  // namespace hp::level
