#include "common/WindowSize.h"

#include <charconv>

namespace hp::common {

std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != text.data() + text.size() ||
        width < 64 || height < 64 || width > 8192 || height > 8192)
        return std::nullopt;
    return std::pair{width, height};
}

}  // namespace hp::common
