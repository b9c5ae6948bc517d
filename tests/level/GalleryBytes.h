// Helpers of the gallery tests: bytes written and read as spaced hexadecimal ("93 c0 c0 c0"), so that a
// failed check prints both sides readably, and small levels made to order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelData.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level::test {

inline std::string Hex(const fs::Bytes& bytes) {
    std::string text;
    char byte[4];
    for (auto b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        if (!text.empty()) text += ' ';
        text += byte;
    }
    return text;
}

inline fs::Bytes Bytes(std::string_view hex) {
    fs::Bytes bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline fs::Bytes Concat(std::initializer_list<fs::Bytes> parts) {
    fs::Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A level with a save record of `rate` percent and the given history (none: no history at all).
inline std::shared_ptr<LevelData> MakeLevel(const std::string& uuid, std::int32_t rate = 0,
                                            std::optional<std::vector<std::int32_t>> history = std::nullopt) {
    auto level = std::make_shared<LevelData>();
    level->LevelUuid = uuid;
    level->LevelSave->LevelRate = rate;
    level->LevelSave->LevelPlaybackIndex = std::move(history);
    return level;
}

}  // namespace hp::level::test
