#include "analytics/TrackValue.h"

#include <array>
#include <charconv>
#include <system_error>
#include <type_traits>

#include "platform/Assert.h"

namespace hp::analytics {

namespace {

// std::to_chars never consults the locale, which keeps "1.5" from turning into "1,5" on some devices.
template <typename Number>
std::string NumberText(Number number) {
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    HP_ASSERT(error == std::errc{}, "number text buffer too small; enlarge it");
    return std::string(buffer.data(), end);
}

}  // namespace

std::string TrackValueText(const TrackValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<V, std::monostate>) {
                return {};
            } else {
                return NumberText(v);
            }
        },
        value);
}

}  // namespace hp::analytics
