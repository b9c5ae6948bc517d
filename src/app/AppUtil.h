// AppUtil: stateless text, time, locale, colour, level-code and store operations that the rest of the game
// calls. Each takes the services it needs as arguments (the bus's AppServices carry them), so none reaches
// a global. Main thread, except the pure text and colour operations, which any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/FillColor.h"
#include "app/LevelCodes.h"
#include "platform/async/Clock.h"
#include "platform/i18n/Localization.h"
#include "platform/native/NativeServices.h"

namespace hp::app {

struct BuildSettings;

namespace AppUtil {

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string GetMD5(std::string_view text);

// The time-zone parameter of API requests: always "Etc/GMT".
std::string GetETCTimeZoneCode();
// Seconds from 1970-01-01 00:00:00 to the clock's local wall-clock time, taken as if it were UTC, rounded
// to a whole number (halves away from zero).
std::string GetTimeSpanForETC(const async::Clock& clock);
// 1970-01-01 00:00:00 UTC plus `timeSpan` seconds, in local time, as "yyyy-MM-dd". Raises
// std::out_of_range for a moment outside the years 1 to 9999.
std::string GetDateFromTimeSpan(std::int64_t timeSpan);

// The current language code without "-", in lower case ("en-US" → "enus"); "ptpt" becomes "pt" and "esus"
// becomes "esla".
std::string GetDeviceLanguageCode(const i18n::Localization& localization);
// The current region code, unchanged.
std::string GetDeviceCountryCode(const i18n::Localization& localization);
std::string GetDevicePlatform(native::DeviceInfo& device);
std::string GetAppBundleID(const BuildSettings& build);
// The localised name of a month 1 to 12 (term "daily/mon<n>"); any other number gives January's.
std::string GetMonthText(int month, const i18n::Localization& localization);

// "#RRGGBB" (the "#" optional) → the colour. Any length other than six digits gives white; six characters
// that are not all hexadecimal digits give nullopt, which callers treat as broken level data.
std::optional<FillColor> GetFillColorFromHex(std::string_view hex);
FillColor WithAlpha(FillColor color, std::uint8_t alpha);
FloatColor WithAlpha(FloatColor color, float alpha);

// Catalogue codes → level enumerations. Unknown texts and codes give the first value.
LevelSizeType GetLevelSizeType(std::string_view source);    // "wallpaper" → Wallpaper
LevelColorType GetLevelColorType(std::string_view source);  // "colored" → Color
LevelTagType GetLevelTagType(std::int32_t source);          // 0 → New, 5 → Hot
// The lock code as it came: unknown codes are carried unchanged.
inline LevelLockType GetLevelLockType(std::int32_t source) { return static_cast<LevelLockType>(source); }

// The elements of `source` for which `filterDelegate` holds, in order.
template <typename T, typename Predicate>
std::vector<T> Filter(const std::vector<T>& source, Predicate filterDelegate) {
    std::vector<T> kept;
    for (const auto& element : source)
        if (filterDelegate(element)) kept.push_back(element);
    return kept;
}

// Opens this application's page in the device's store ("market://details?id=" + the package identifier), or
// where no store application takes that address (a desktop) the store's web page of the build settings.
// Answers whether the request was handed over; a failure is logged.
bool GoToStore(native::StorePage& store, const BuildSettings& build);

}  // namespace AppUtil

}  // namespace hp::app
