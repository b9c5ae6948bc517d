// QueryNumbers: the numbers an API request may carry, in the one spelling the game sends — plain decimal,
// no sign on counts, no leading zeros — read by the content server and matched by the published nginx
// configuration with the same patterns, so both answer a request alike. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hp::contentserver {

// An integer that may be negative, up to 18 digits: category ids and timestamps.
inline constexpr std::string_view kIntegerPattern = "0|-?[1-9][0-9]{0,17}";
// A count or offset, up to 9 digits: maxCount and startFrom.
inline constexpr std::string_view kCountPattern = "0|[1-9][0-9]{0,8}";

std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<std::int32_t> ParseCount(std::string_view text);

}  // namespace hp::contentserver
