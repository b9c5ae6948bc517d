#include "content-server/QueryNumbers.h"

namespace hp::contentserver {

namespace {

// Digits only, no leading zero unless the number is 0, at most `maxDigits`.
std::optional<std::int64_t> ParseDigits(std::string_view digits, std::size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        auto magnitude = ParseDigits(text.substr(1), 18);
        if (!magnitude || *magnitude == 0) return std::nullopt;
        return -*magnitude;
    }
    return ParseDigits(text, 18);
}

std::optional<std::int32_t> ParseCount(std::string_view text) {
    auto value = ParseDigits(text, 9);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

}  // namespace hp::contentserver
