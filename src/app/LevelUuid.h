// IsUsableUuid: the one rule for the identifiers of levels and categories, shared by the game, the level
// generator and the content server. A uuid names directories, files and cache keys on the device and in
// the published tree, so it holds only letters, digits, '-', '_' and '.', never starts with '.' (no "."
// or "..", no hidden files) and has 1 to 128 characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace hp::app {

inline constexpr std::size_t kMaxUuidLength = 128;

constexpr bool IsUsableUuid(std::string_view uuid) {
    if (uuid.empty() || uuid.size() > kMaxUuidLength || uuid.front() == '.') return false;
    for (char c : uuid) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace hp::app
