// ApiPayloads: the records of the content server's JSON answers, each member under the server's own name,
// with their reading and writing. Reading matches members by exact name, skips unknown members whole, leaves
// missing ones absent (texts, arrays, objects) or 0 (numbers), takes a JSON null as an absent value (of a
// text, array, object or record, never of a number), and reports a document that is not JSON or a member of
// the wrong type as an error naming the member. Writing leaves absent members out. Shared by the game and the
// content server. Pure functions; any thread.
//
//   auto launch = ParseApiLaunch(body);  // a document that is JSON null reads as nullopt
//   if (!launch.Ok()) log::Warn("launch data: {}", launch.ErrorText());
//   else if (*launch && (*launch)->pigeon_hole) ...  // categories in display order
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Result.h"

namespace hp::transfer {

// One level of a category page, the daily list or the level detail answer.
struct LibraryLevelStruct {
    std::optional<std::string> paint_stamp;        // level uuid
    std::optional<std::string> canvas_size;        // "normal" or "wallpaper"
    std::optional<std::string> paint_color;        // "normal" or "colored"
    std::int64_t internet_calendar = 0;            // online date, seconds since 1970-01-01
    std::int32_t edge_stamp = 0;                   // tag code: 0 new, 5 hot, anything else none
    std::int32_t key_type = 0;                     // lock code
    std::optional<std::string> image512_link;      // thumbnail address
    std::optional<std::string> cell_titles;        // all category names of the level
    std::optional<std::string> compressed_art_v2;  // level package address

    bool operator==(const LibraryLevelStruct&) const = default;
};

struct LaunchBannerStruct {
    std::int32_t footprint_marker = 0;
    std::optional<std::string> chain_moniker;
    std::int32_t mold_form = 0;                // the banner's action type
    std::optional<std::string> spider_web;     // the action's parameter
    std::optional<std::string> desert_mirage;  // the banner image address
    std::optional<std::string> tongue_canvas;

    bool operator==(const LaunchBannerStruct&) const = default;
};

struct LaunchCategoryStruct {
    std::int32_t footprint_marker = 0;                   // category id of level-list requests
    std::optional<std::string> pigeonhole_stamp;         // category uuid
    std::optional<std::string> pigeonhole_title;         // category name
    std::optional<std::string> tongue_pigeonhole_title;  // display name

    bool operator==(const LaunchCategoryStruct&) const = default;
};

// The launch data. An element that is JSON null stays in its array as an absent record.
struct ApiLaunchStruct {
    std::optional<std::vector<std::optional<LaunchBannerStruct>>> kite_flying;
    std::optional<std::vector<std::optional<LaunchCategoryStruct>>> pigeon_hole;
    std::optional<nlohmann::ordered_json> param_config;  // an object, in the document's own order

    bool operator==(const ApiLaunchStruct&) const = default;
};

// A category page or a daily page: a bare JSON array of level records.
using LevelListPayload = std::vector<std::optional<LibraryLevelStruct>>;

// Each answers the record, nullopt for a document that is JSON null, or an error that says what is wrong
// and where.
Result<std::optional<ApiLaunchStruct>> ParseApiLaunch(std::string_view text);
Result<std::optional<LevelListPayload>> ParseLevelList(std::string_view text);
Result<std::optional<LibraryLevelStruct>> ParseLibraryLevel(std::string_view text);

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Members in the order of the server's documents; absent members are left out, absent records are null.
nlohmann::ordered_json ToJson(const LibraryLevelStruct& level);
nlohmann::ordered_json ToJson(const LaunchBannerStruct& banner);
nlohmann::ordered_json ToJson(const LaunchCategoryStruct& category);
nlohmann::ordered_json ToJson(const ApiLaunchStruct& launch);
nlohmann::ordered_json ToJson(const LevelListPayload& levels);

}  // namespace hp::transfer
