// GamePaging: the page sizes the game asks for — 48 levels per category page and 50 per daily page — and
// the pages it can ask for: every multiple of the size up to and including the first page that comes back
// short (the game stops there). The published tree and the offline content hold exactly these. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hp::contentpublish {

inline constexpr std::int32_t kCategoryPageSize = 48;
inline constexpr std::int32_t kDailyPageSize = 50;

// The startFrom of every page the game can request from a list of `count` levels.
inline std::vector<std::int32_t> PageStarts(std::size_t count, std::int32_t pageSize) {
    std::vector<std::int32_t> starts;
    for (std::size_t start = 0; start <= count; start += static_cast<std::size_t>(pageSize))
        starts.push_back(static_cast<std::int32_t>(start));
    return starts;
}

}  // namespace hp::contentpublish
