#include "content-server/ByteRange.h"

#include <cctype>
#include <optional>

namespace hp::contentserver {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> Digits(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

ByteRange ResolveRange(std::string_view header, std::uint64_t size) {
    const ByteRange whole{ByteRange::Kind::Whole, 0, size};
    const ByteRange none{ByteRange::Kind::Unsatisfiable, 0, 0};
    header = Trim(header);
    constexpr std::string_view unit = "bytes=";
    if (header.size() < unit.size()) return whole;
    for (std::size_t i = 0; i < unit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != unit[i]) return whole;
    std::string_view spec = Trim(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return whole;
    auto dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;
    std::string_view from = Trim(spec.substr(0, dash)), to = Trim(spec.substr(dash + 1));

    if (from.empty()) {  // the last n bytes
        auto suffix = Digits(to);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return none;
        std::uint64_t length = *suffix < size ? *suffix : size;
        return {ByteRange::Kind::Part, size - length, length};
    }
    auto first = Digits(from);
    if (!first) return whole;
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        auto requested = Digits(to);
        if (!requested || *requested < *first) return whole;
        if (*requested < last) last = *requested;
    }
    if (*first >= size) return none;
    return {ByteRange::Kind::Part, *first, last - *first + 1};
}

}  // namespace hp::contentserver
