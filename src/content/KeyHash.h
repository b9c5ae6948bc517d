// KeyHash: the 32-bit number that names a cache file — FNV-1a over the key's UTF-8 bytes, read as a signed
// integer and written in decimal ("-" first when negative). The same text gives the same number in every run
// and on every platform, which the thumbnail index relies on, since it outlives the process. Pure; any thread.
//
//   CacheFileName("A", key)  // "A-468965076" for the key "a"
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace hp::transfer {

constexpr std::int32_t KeyHash(std::string_view key) {
    std::uint32_t hash = 2166136261u;
    for (char c : key) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return std::bit_cast<std::int32_t>(hash);
}

// `head` followed by the key's hash: "A" for server answers, "T" for thumbnails.
inline std::string CacheFileName(std::string_view head, std::string_view key) {
    std::string name(head);
    name += std::to_string(KeyHash(key));
    return name;
}

}  // namespace hp::transfer
