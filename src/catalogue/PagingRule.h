// PagingRule: when a list that pages its levels in from the server asks for the next page — once the grid
// asks for an item at 60 % of the items loaded (rounded to the nearest integer), so that loading stays
// ahead of scrolling. Shared by the category lists and the daily calendar. Any thread.
#pragma once

#include <cstddef>

namespace hp::catalogue {

// The first index that starts the next page of a list holding `count` items. 0.6 × count never ends in an
// exact half (6 × count + 5 is odd), so halves need no rule.
constexpr long long NextPageThreshold(std::size_t count) { return (6 * static_cast<long long>(count) + 5) / 10; }

}  // namespace hp::catalogue
