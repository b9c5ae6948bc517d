// The --window WxH option of the tools that open a window: the text to a width and a height in pixels.
// Stateless; any thread.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace hp::common {

// "540x1170" to {540, 1170}; nullopt for anything else, or a side below 64 or above 8192 pixels.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);

}  // namespace hp::common
