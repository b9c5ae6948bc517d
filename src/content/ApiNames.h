// ApiNames: the server's wire vocabulary for query parameters, and the maps from the names the game's code
// uses to the names the server reads. Shared by the game's request builder and the content server, so both
// sides always spell a parameter the same way. Constants only; any thread.
#pragma once

#include <array>
#include <string_view>

namespace hp::transfer {

// One entry of a parameter name map.
struct ParamName {
    std::string_view Logical;  // the name used in the game's code
    std::string_view Wire;     // the name the server reads
};

namespace ApiNames {

inline constexpr std::string_view AppInfoIdentifier = "appInfoIdentifier";
inline constexpr std::string_view SoftwareVersion = "softwareVersion";
inline constexpr std::string_view TimeRecord = "timeRecord";
inline constexpr std::string_view ZoneOfTime = "zoneOfTime";
inline constexpr std::string_view Lang = "lang";
inline constexpr std::string_view CategoryId = "categoryId";
inline constexpr std::string_view MaxCount = "maxCount";
inline constexpr std::string_view StartFrom = "startFrom";
inline constexpr std::string_view PaintStamp = "paint_stamp";

// Two parameters go out under their own names, with fixed values.
inline constexpr std::string_view ElementType = "element_type";
inline constexpr std::string_view ResponsePayload = "response_payload";
inline constexpr std::string_view ParmaTypeGo = "one";    // the value of "element_type"
inline constexpr std::string_view ParmaTypeBack = "one";  // the value of "response_payload"

// The digest parameter appended after the signed text.
inline constexpr std::string_view Sign = "sign";

inline constexpr std::array<ParamName, 5> ParmaLaunch{{
    {"app_info_id", AppInfoIdentifier},
    {"version", SoftwareVersion},
    {"timestamp", TimeRecord},
    {"time_zone", ZoneOfTime},
    {"language", Lang},
}};

inline constexpr std::array<ParamName, 5> ParmaLibrary{{
    {"category_id", CategoryId},
    {"limit", MaxCount},
    {"offset", StartFrom},
    {"timestamp", TimeRecord},
    {"time_zone", ZoneOfTime},
}};

inline constexpr std::array<ParamName, 5> ParmaDaily{{
    {"app_info_id", AppInfoIdentifier},
    {"limit", MaxCount},
    {"offset", StartFrom},
    {"timestamp", TimeRecord},
    {"time_zone", ZoneOfTime},
}};

inline constexpr std::array<ParamName, 2> ParmaLevel{{
    {"app_info_id", AppInfoIdentifier},
    {"paint_id", PaintStamp},
}};

// The wire name of `logical` in `map`, or an empty view when the map has no such entry.
template <std::size_t N>
constexpr std::string_view WireName(const std::array<ParamName, N>& map, std::string_view logical) {
    for (const auto& entry : map)
        if (entry.Logical == logical) return entry.Wire;
    return {};
}

}  // namespace ApiNames

}  // namespace hp::transfer
