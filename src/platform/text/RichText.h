// RichText: splits a text with the screens' markup into runs of one style. The tags are <color=#RRGGBB>
// (or #RRGGBBAA) … </color>, <size=N> … </size> with N a whole number of layout units, and <b> … </b>;
// they nest, each closing tag ends the latest open tag of its kind, and a tag left open lasts to the end.
// Anything else in angle brackets — an unknown tag, a malformed value, a closing tag with nothing open —
// is ordinary text. Pure functions; any thread.
//
//   ParseRichText("Regions <color=#FF9B7E>42</color>", {30, gfx::Color{0.26f, 0.26f, 0.26f, 1}, false})
//     → "Regions " in dark grey, "42" in #FF9B7E
#pragma once

#include <string_view>
#include <vector>

#include "platform/gfx/Math.h"

namespace hp::text {

struct RunStyle {
    float Size = 30;
    gfx::Color Color;
    bool Bold = false;

    friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct StyledRun {
    std::string_view Text;  // a slice of the parsed text, tags removed
    RunStyle Style;
};

// The runs of `text` in order; empty runs are left out. The runs refer into `text`.
std::vector<StyledRun> ParseRichText(std::string_view text, const RunStyle& base);

}  // namespace hp::text
