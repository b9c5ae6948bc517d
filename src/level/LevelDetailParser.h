// LevelDetailParser: a level package's metadata ("detail.json") made into the sources of its regions and
// colour groups, and those into the open level's regions and groups. The texts are read with "." as the
// decimal separator whatever the device's language, and anything that does not fit the form is refused
// with the reason instead of half-read. Pure functions; any thread (the level loader runs them on a worker).
//
//   "indices"  g:RRGGBB:i1,i2,…  separated by ";" — group g (1-based), its colour, its regions;
//   "regions"  _:index:XMin,YMax,XMax,YMin:FontSize:NumberX,NumberY  separated by ";".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelAreaData.h"
#include "level/LevelAreaSource.h"
#include "level/LevelGroupData.h"
#include "level/LevelGroupSource.h"
#include "level/OrderedMap.h"
#include "platform/Result.h"

namespace hp::level {

// A level has at most this many regions (the stencil holds 65536 indices), groups, and region numbers
// listed by its groups together.
inline constexpr std::size_t kMaxDetailEntries = 65536;

struct LevelDetail {
    std::vector<LevelGroupSource> Groups;  // group n at position n − 1
    std::vector<LevelAreaSource> Regions;  // in the metadata's order
};

// The JSON object's "indices" and "regions" texts (other members are ignored).
Result<LevelDetail> ParseLevelDetail(std::string_view json);
// The two texts themselves; an empty text has no entries.
Result<LevelDetail> ParseLevelDetailTexts(std::string_view indices, std::string_view regions);

struct LevelRegions {
    OrderedMap<std::int32_t, std::unique_ptr<LevelAreaData>> Areas;  // a repeated index keeps the last region
    std::vector<std::unique_ptr<LevelGroupData>> Groups;             // group n at position n − 1
};

// Every region with its stencil colour, every group with its colour and its regions, each region pointing
// at its group. Refuses a group whose colour is not hexadecimal or that names a region the list lacks.
Result<LevelRegions> BuildLevelRegions(const LevelDetail& detail);

// Whether the regions fit a stencil of `width` × `height` pixels; when not, the error names the first region
// whose box has a side off the picture. The region renderer turns, pads and measures the boxes in 32-bit
// integers, which holds only for boxes on the picture.
Result<void> CheckBoxesOnStencil(const OrderedMap<std::int32_t, std::unique_ptr<LevelAreaData>>& areas,
                                 std::int32_t width, std::int32_t height);

}  // namespace hp::level
