#include "level/LevelDetailParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/AppUtil.h"
#include "level/StencilColor.h"

namespace hp::level {

namespace {

// Calls `each` with every part of `text` between separators, the empty text giving one empty part.
// Stops early and answers false when `each` does.
template <typename F>
bool ForEachPart(std::string_view text, char separator, F&& each) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (!each(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The first N parts of `text` between separators, and how many parts it has, counted no further than N + 1:
// a field never holds more parts than its form allows, so a text with millions of separators is not split
// whole.
template <std::size_t N>
struct Fields {
    std::array<std::string_view, N> parts{};
    std::size_t count = 0;  // N + 1 stands for "more than N"

    std::string_view operator[](std::size_t i) const { return parts[i]; }
};

template <std::size_t N>
Fields<N> SplitAtMost(std::string_view text, char separator) {
    Fields<N> fields;
    ForEachPart(text, separator, [&](std::string_view part) {
        if (fields.count < N) fields.parts[fields.count] = part;
        return ++fields.count <= N;
    });
    return fields;
}

std::size_t CountParts(std::string_view text, char separator) {
    std::size_t count = 1;
    for (char c : text) count += c == separator;
    return count;
}

// std::from_chars reads the same whatever the locale, and must use up the whole field.
bool ParseInt(std::string_view text, std::int32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseDecimal(std::string_view text, float& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string quoted = "\"";
    quoted += text.substr(0, kShown);
    if (text.size() > kShown) quoted += "…";
    quoted += "\"";
    return quoted;
}

std::string TooMany(std::string_view what, std::size_t count) {
    return std::string(what) + ": " + std::to_string(count) + " entries, more than " +
           std::to_string(kMaxDetailEntries);
}

std::string ParseGroups(std::string_view text, std::vector<LevelGroupSource>& groups) {
    if (text.empty()) return {};
    const std::size_t count = CountParts(text, ';');
    if (count > kMaxDetailEntries) return TooMany("indices", count);
    std::vector<std::optional<LevelGroupSource>> placed(count);
    std::size_t listed = 0;
    std::string error;
    ForEachPart(text, ';', [&](std::string_view entry) {
        // Fields after the third are not used.
        const Fields<3> fields = SplitAtMost<3>(entry, ':');
        LevelGroupSource group;
        if (fields.count < 3 || !ParseInt(fields[0], group.Index)) {
            error = "group entry " + Quoted(entry) + " is not g:RRGGBB:i1,i2,…";
            return false;
        }
        if (group.Index < 1 || static_cast<std::size_t>(group.Index) > count) {
            error = "group entry " + Quoted(entry) + " has a number outside 1 to " + std::to_string(count);
            return false;
        }
        listed += CountParts(fields[2], ',');
        if (listed > kMaxDetailEntries) {
            error = TooMany("the regions of the groups", listed);
            return false;
        }
        group.Color = "#" + std::string(fields[1]);
        auto& indices = group.Indices.emplace();
        const bool numbers = ForEachPart(
            fields[2], ',', [&](std::string_view index) { return ParseInt(index, indices.emplace_back()); });
        if (!numbers) {
            error = "group entry " + Quoted(entry) + " lists a region that is not a number";
            return false;
        }
        auto& slot = placed[static_cast<std::size_t>(group.Index - 1)];
        if (slot) {
            error = "group " + std::to_string(group.Index) + " appears twice";
            return false;
        }
        slot = std::move(group);
        return true;
    });
    if (!error.empty()) return error;
    // Every number was in 1 to count and none came twice, so every position is filled.
    groups.reserve(count);
    for (auto& group : placed) groups.push_back(std::move(*group));
    return {};
}

std::string ParseRegions(std::string_view text, std::vector<LevelAreaSource>& regions) {
    if (text.empty()) return {};
    const std::size_t count = CountParts(text, ';');
    if (count > kMaxDetailEntries) return TooMany("regions", count);
    regions.reserve(count);
    std::string error;
    ForEachPart(text, ';', [&](std::string_view entry) {
        // Fields after the fifth are not used.
        const Fields<5> fields = SplitAtMost<5>(entry, ':');
        LevelAreaSource region;
        float fontSize = 0;
        bool read = fields.count >= 5 && ParseInt(fields[1], region.Index) && ParseDecimal(fields[3], fontSize);
        if (read) {
            const Fields<4> box = SplitAtMost<4>(fields[2], ',');
            const Fields<2> number = SplitAtMost<2>(fields[4], ',');
            read = box.count == 4 && number.count == 2 && ParseInt(box[0], region.XMin) &&
                   ParseInt(box[1], region.YMax) && ParseInt(box[2], region.XMax) && ParseInt(box[3], region.YMin) &&
                   ParseDecimal(number[0], region.NumberX) && ParseDecimal(number[1], region.NumberY);
        }
        if (!read) {
            error = "region entry " + Quoted(entry) + " is not _:index:XMin,YMax,XMax,YMin:FontSize:NumberX,NumberY";
            return false;
        }
        region.FontSize = std::trunc(fontSize);
        regions.push_back(region);
        return true;
    });
    return error;
}

}  // namespace

Result<LevelDetail> ParseLevelDetailTexts(std::string_view indices, std::string_view regions) {
    LevelDetail detail;
    if (std::string error = ParseGroups(indices, detail.Groups); !error.empty()) return Error{error};
    if (std::string error = ParseRegions(regions, detail.Regions); !error.empty()) return Error{error};
    return detail;
}

Result<LevelDetail> ParseLevelDetail(std::string_view json) {
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return Error{"the metadata is not a JSON object"};
    const auto text = [&](const char* key) -> const std::string* {
        auto member = document.find(key);
        return member != document.end() && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
    };
    const std::string* indices = text("indices");
    const std::string* regions = text("regions");
    if (indices == nullptr) return Error{"the metadata has no text \"indices\""};
    if (regions == nullptr) return Error{"the metadata has no text \"regions\""};
    return ParseLevelDetailTexts(*indices, *regions);
}

Result<LevelRegions> BuildLevelRegions(const LevelDetail& detail) {
    LevelRegions built;
    for (const LevelAreaSource& source : detail.Regions) {
        auto area = std::make_unique<LevelAreaData>();
        area->Source = source;
        area->Stencil = StencilColor::FromIndex(source.Index);
        built.Areas.Set(source.Index, std::move(area));
    }
    built.Groups.reserve(detail.Groups.size());
    for (const LevelGroupSource& source : detail.Groups) {
        auto group = std::make_unique<LevelGroupData>();
        group->Index = source.Index;
        auto color = app::AppUtil::GetFillColorFromHex(source.Color.value_or(""));
        if (!color)
            return Error{"group " + std::to_string(source.Index) + " has the colour " +
                         Quoted(source.Color.value_or("")) + ", which is not hexadecimal"};
        group->Color = *color;
        static const std::vector<std::int32_t> none;
        for (std::int32_t index : source.Indices ? *source.Indices : none) {
            auto* area = built.Areas.Find(index);
            if (area == nullptr)
                return Error{"group " + std::to_string(source.Index) + " names region " + std::to_string(index) +
                             ", which the regions lack"};
            (*area)->MyGroup = group.get();
            group->Regions.Set(index, area->get());
        }
        built.Groups.push_back(std::move(group));
    }
    return built;
}

Result<void> CheckBoxesOnStencil(const OrderedMap<std::int32_t, std::unique_ptr<LevelAreaData>>& areas,
                                 std::int32_t width, std::int32_t height) {
    const auto onPicture = [](std::int32_t value, std::int32_t size) { return value >= 0 && value < size; };
    for (const auto& [index, area] : areas) {
        const LevelAreaSource& box = area->Source;
        if (onPicture(box.XMin, width) && onPicture(box.XMax, width) && onPicture(box.YMin, height) &&
            onPicture(box.YMax, height))
            continue;
        return Error{"region " + std::to_string(index) + " has the box " + std::to_string(box.XMin) + "," +
                     std::to_string(box.YMax) + "," + std::to_string(box.XMax) + "," + std::to_string(box.YMin) +
                     ", which is not on the " + std::to_string(width) + " x " + std::to_string(height) + " stencil"};
    }
    return {};
}

}  // namespace hp::level
