/*
 * Turns a Level into the JSON text of "detail.json" and back. Both lists travel as plain strings
 * with nested separators: ';' between entries, ':' between fields, ',' inside a field. Reading
 * splits these level by level into views of the parsed JSON's own strings, and the first entry
 * that does not fit ends it with an error that quotes the entry. Groups and regions are read
 * independently, and only then joined through the region indices.
 */
#include "levelgen/DetailJson.h"

#include <charconv>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/Raster.h"

namespace hp::levelgen {

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 100.5 gives "100.5" and number positions survive a round trip exactly.
std::string Decimal(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// The parts point into `text`, which must outlive them. Empty parts are kept: "1,2," gives "1",
// "2" and "", and an empty text gives one empty part, so that a stray separator reaches Parse and
// fails there.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The number must fill the whole text: "12px", " 12", "+12" and an empty text fail, and so does a
// value out of T's range.
template <typename T>
bool Parse(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseHexColour(std::string_view text, Rgb& colour) {
    std::uint32_t packed = 0;
    // The length is checked first because the call below reads exactly six characters whatever the
    // view's size.
    if (text.size() != 6) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + 6, packed, 16);
    if (error != std::errc() || end != text.data() + 6) return false;
    colour = Rgb::FromPacked(packed);
    return true;
}

// Appends to `level` as it goes, so after an error the groups before the bad entry are already in
// it; ReadDetailJson hands out the level only when both lists were read.
Result<void> ReadGroups(std::string_view text, Level& level) {
    std::vector<std::string_view> entries = Split(text, ';');
    for (std::size_t position = 0; position < entries.size(); ++position) {
        std::string_view entry = entries[position];
        std::vector<std::string_view> fields = Split(entry, ':');
        LevelGroup group;
        if (fields.size() != 3 || !Parse(fields[0], group.number) || !ParseHexColour(fields[1], group.colour))
            return Error{"group entry \"" + std::string(entry) + "\" is not g:RRGGBB:i1,i2,…"};
        // Numbers run 1, 2, 3 without gaps or repeats, so group n stands at groups[n − 1].
        if (group.number != static_cast<int>(position) + 1)
            return Error{"group entry \"" + std::string(entry) + "\" stands at position " +
                         std::to_string(position + 1)};
        // An empty list splits into one empty index, which does not parse, so a group must name at
        // least one region.
        for (std::string_view index : Split(fields[2], ',')) {
            int value = 0;
            if (!Parse(index, value))
                return Error{"group " + std::to_string(group.number) + " lists a region \"" + std::string(index) +
                             "\" that is not a number"};
            group.regions.push_back(value);
        }
        level.groups.push_back(std::move(group));
    }
    return {};
}

// The first field is not looked at, and region.group stays 0 here; ReadDetailJson fills it in from
// the groups.
Result<void> ReadRegions(std::string_view text, Level& level) {
    for (std::string_view entry : Split(text, ';')) {
        std::vector<std::string_view> fields = Split(entry, ':');
        auto failure = [&] {
            return Error{"region entry \"" + std::string(entry) +
                         "\" is not _:index:XMin,YMax,XMax,YMin:FontSize:NumberX,NumberY"};
        };
        // Must come before fields[4] is used below. Fields after the fifth are ignored.
        if (fields.size() < 5) return failure();
        std::vector<std::string_view> box = Split(fields[2], ','), number = Split(fields[4], ',');
        LevelRegion region;
        float fontSize = 0;
        // The box fields run xMin, yMax, xMax, yMin, the same order WriteDetailJson uses; swapping
        // them on one side alone would turn the boxes upside down.
        if (box.size() != 4 || number.size() != 2 || !Parse(fields[1], region.index) ||
            !Parse(box[0], region.box.xMin) || !Parse(box[1], region.box.yMax) || !Parse(box[2], region.box.xMax) ||
            !Parse(box[3], region.box.yMin) || !Parse(fields[3], fontSize) || !Parse(number[0], region.numberX) ||
            !Parse(number[1], region.numberY))
            return failure();
        // The size is parsed as a float and its fraction dropped, so both "14" and "14.5" give 14.
        region.fontSize = static_cast<int>(fontSize);
        level.regions.push_back(region);
    }
    return {};
}

}  // namespace

// A first group in red with regions 1 and 4 becomes "1:ff0000:1,4". Entries are written in the
// level's order, and ReadGroups accepts the text only if the groups are numbered from 1 in that
// order.
std::string WriteDetailJson(const Level& level) {
    std::string indices;
    for (const LevelGroup& group : level.groups) {
        if (!indices.empty()) indices += ';';
        indices += std::to_string(group.number) + ':' + HexDigits(group.colour) + ':';
        for (std::size_t i = 0; i < group.regions.size(); ++i) {
            if (i > 0) indices += ',';
            indices += std::to_string(group.regions[i]);
        }
    }
    std::string regions;
    for (const LevelRegion& region : level.regions) {
        if (!regions.empty()) regions += ';';
        regions += std::to_string(region.group) + ':' + std::to_string(region.index) + ':' +
                   std::to_string(region.box.xMin) + ',' + std::to_string(region.box.yMax) + ',' +
                   std::to_string(region.box.xMax) + ',' + std::to_string(region.box.yMin) + ':' +
                   std::to_string(region.fontSize) + ':' + Decimal(region.numberX) + ',' + Decimal(region.numberY);
    }
    // The ordered type keeps the members in the order they are added; the plain one would sort
    // them by name.
    nlohmann::ordered_json detail;
    detail["size"] = std::to_string(kLevelSide) + "," + std::to_string(kLevelSide);
    detail["axis"] = "numbers y-down, boxes y-up";
    detail["indices"] = indices;
    detail["regions"] = regions;
    return detail.dump();
}

Result<Level> ReadDetailJson(std::string_view text) {
    // The last argument turns exceptions off: malformed text gives a discarded value, tested
    // below.
    nlohmann::json detail = nlohmann::json::parse(text, nullptr, false);
    if (detail.is_discarded() || !detail.is_object()) return Error{"detail.json is not a JSON object"};
    // Once this loop has passed, the get_ref calls below cannot throw, since both members exist
    // and are strings.
    for (const char* key : {"size", "axis", "indices", "regions"}) {
        auto member = detail.find(key);
        if (member == detail.end() || !member->is_string())
            return Error{std::string("detail.json has no text member \"") + key + "\""};
    }
    Level level;
    const std::string& indices = detail["indices"].get_ref<const std::string&>();
    const std::string& regions = detail["regions"].get_ref<const std::string&>();
    // An empty member means an empty list. Split would make one empty entry of it, which the
    // readers refuse.
    if (!indices.empty()) HP_TRY(ReadGroups(indices, level));
    if (!regions.empty()) HP_TRY(ReadRegions(regions, level));

    std::map<int, int> groupOf;
    // emplace keeps the first entry, so a region listed by two groups gets the number of the
    // earlier one.
    for (const LevelGroup& group : level.groups)
        for (int index : group.regions) groupOf.emplace(index, group.number);
    for (LevelRegion& region : level.regions)
        if (auto found = groupOf.find(region.index); found != groupOf.end()) region.group = found->second;
    return level;
}

}  // namespace hp::levelgen
