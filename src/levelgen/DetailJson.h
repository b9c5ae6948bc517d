// "detail.json", the level metadata inside a package: one JSON object whose text members "indices" (the
// colour groups) and "regions" (boxes, font sizes and number positions) the game parses, plus "size" and
// "axis", which it carries without reading. Written by the generator, read back by the package check with
// the game's parsing rules. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "levelgen/Level.h"
#include "platform/Result.h"

namespace hp::levelgen {

// Decimals with "." whatever the locale; groups as g:RRGGBB:i1,i2,…; regions as
// g:index:XMin,YMax,XMax,YMin:FontSize:NumberX,NumberY (the first field, which the game skips, names the
// group for people reading the file).
std::string WriteDetailJson(const Level& level);

// Every field must parse; a group's number must match its position, and a region's group comes from the
// group that lists it (0 when none does).
Result<Level> ReadDetailJson(std::string_view text);

}  // namespace hp::levelgen
