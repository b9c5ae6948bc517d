#include "platform/app/SafeAreaSetting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace hp::application {

namespace {

std::string_view Trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        auto comma = text.find(',', start);
        parts.push_back(Trim(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// A finite value of zero or more, and nothing else.
std::optional<float> ReadPixels(std::string_view text) {
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<SafeAreaSetting> ParseRect(const std::vector<std::string_view>& parts) {
    if (parts.size() != 4) return std::nullopt;
    float values[4];
    for (size_t i = 0; i < 4; ++i) {
        auto value = ReadPixels(parts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return native::PixelRect{values[0], values[1], values[2], values[3]};
}

std::optional<SafeAreaSetting> ParseInsets(const std::vector<std::string_view>& parts) {
    SafeAreaInsets insets;
    for (auto part : parts) {
        auto equals = part.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        auto side = Trim(part.substr(0, equals));
        auto value = ReadPixels(Trim(part.substr(equals + 1)));
        if (!value) return std::nullopt;
        if (side == "top") {
            insets.top = *value;
        } else if (side == "bottom") {
            insets.bottom = *value;
        } else if (side == "left") {
            insets.left = *value;
        } else if (side == "right") {
            insets.right = *value;
        } else {
            return std::nullopt;
        }
    }
    return insets;
}

}  // namespace

std::optional<SafeAreaSetting> ParseSafeArea(std::string_view text) {
    auto parts = Split(Trim(text));
    if (text.find('=') != std::string_view::npos) return ParseInsets(parts);
    return ParseRect(parts);
}

native::PixelRect ResolveSafeArea(const std::optional<SafeAreaSetting>& setting, int width, int height) {
    auto w = static_cast<float>(std::max(0, width));
    auto h = static_cast<float>(std::max(0, height));
    if (!setting) return {0, 0, w, h};
    float left, bottom, right, top;  // edges, in pixels from the bottom left
    if (const auto* rect = std::get_if<native::PixelRect>(&*setting)) {
        left = rect->x;
        bottom = rect->y;
        right = rect->x + rect->width;
        top = rect->y + rect->height;
    } else {
        const auto& insets = std::get<SafeAreaInsets>(*setting);
        left = insets.left;
        bottom = insets.bottom;
        right = w - insets.right;
        top = h - insets.top;
    }
    left = std::clamp(left, 0.0f, w);
    right = std::clamp(right, left, w);
    bottom = std::clamp(bottom, 0.0f, h);
    top = std::clamp(top, bottom, h);
    return {left, bottom, right - left, top - bottom};
}

}  // namespace hp::application
