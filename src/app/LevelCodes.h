// The level enumerations that catalogue data and stored levels carry, stored and compared as 32-bit
// integers. AppUtil maps the server's codes to them; the level model stores them. Plain values; any thread.
#pragma once

#include <cstdint>

namespace hp::app {

enum class LevelSizeType : std::int32_t { Normal = 0, Wallpaper = 1 };

// Gray is never produced from catalogue data but is a valid stored value.
enum class LevelColorType : std::int32_t { Single = 0, Color = 1, Gray = 2 };

// Values other than these two are carried unchanged.
enum class LevelLockType : std::int32_t { None = 0, AD = 1 };

// Wallpaper is never produced from catalogue data but is a valid stored value.
enum class LevelTagType : std::int32_t { None = 0, New = 1, Hot = 2, Wallpaper = 3 };

}  // namespace hp::app
