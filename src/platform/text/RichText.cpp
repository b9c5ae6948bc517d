#include "platform/text/RichText.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace hp::text {

namespace {

float Channel(std::uint32_t value, int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; }

std::optional<gfx::Color> ParseHexColor(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (status != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (digits.size() == 6) value = (value << 8) | 0xFF;
    return gfx::Color{Channel(value, 24), Channel(value, 16), Channel(value, 8), Channel(value, 0)};
}

std::optional<int> ParseSize(std::string_view digits) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int value = 0;
    auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (status != std::errc() || end != digits.data() + digits.size() || value < 1) return std::nullopt;
    return value;
}

class StyleStack {
public:
    explicit StyleStack(const RunStyle& base) : _base(base) {}

    RunStyle Current() const {
        RunStyle style = _base;
        if (!_colors.empty()) style.Color = _colors.back();
        if (!_sizes.empty()) style.Size = _sizes.back();
        if (_boldDepth > 0) style.Bold = true;
        return style;
    }

    // Applies `tag` (the text between the angle brackets); false when it is not a tag of ours.
    bool Apply(std::string_view tag) {
        if (tag == "b") {
            ++_boldDepth;
        } else if (tag == "/b") {
            if (_boldDepth == 0) return false;
            --_boldDepth;
        } else if (tag == "/color") {
            if (_colors.empty()) return false;
            _colors.pop_back();
        } else if (tag == "/size") {
            if (_sizes.empty()) return false;
            _sizes.pop_back();
        } else if (tag.starts_with("color=#")) {
            auto color = ParseHexColor(tag.substr(7));
            if (!color) return false;
            _colors.push_back(*color);
        } else if (tag.starts_with("size=")) {
            auto size = ParseSize(tag.substr(5));
            if (!size) return false;
            _sizes.push_back(static_cast<float>(*size));
        } else {
            return false;
        }
        return true;
    }

private:
    RunStyle _base;
    std::vector<gfx::Color> _colors;
    std::vector<float> _sizes;
    int _boldDepth = 0;
};

}  // namespace

std::vector<StyledRun> ParseRichText(std::string_view text, const RunStyle& base) {
    std::vector<StyledRun> runs;
    StyleStack styles(base);
    std::size_t runStart = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] == '<') {
            const std::size_t close = text.find('>', position + 1);
            if (close != std::string_view::npos) {
                const RunStyle before = styles.Current();
                if (styles.Apply(text.substr(position + 1, close - position - 1))) {
                    if (position > runStart) runs.push_back({text.substr(runStart, position - runStart), before});
                    position = close + 1;
                    runStart = position;
                    continue;
                }
            }
        }
        ++position;
    }
    if (text.size() > runStart) runs.push_back({text.substr(runStart), styles.Current()});
    return runs;
}

}  // namespace hp::text
