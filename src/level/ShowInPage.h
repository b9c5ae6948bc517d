// ShowInPage: the home page a level tile is shown in, and so the page a level was opened from
// (GamingModel::OpenFromPage). Plain value; any thread.
#pragma once

#include <cstdint>

namespace hp::level {

enum class ShowInPage : std::int32_t { Library = 0, Daily = 1, My = 2 };

}  // namespace hp::level
