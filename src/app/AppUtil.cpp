#include "app/AppUtil.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>

#include "app/BuildSettings.h"
#include "app/DebugLogger.h"
#include "platform/codec/Image.h"

namespace hp::app::AppUtil {

namespace {

constexpr const char* kLogTag = "AppUtil";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::uint8_t> HexByte(std::string_view pair) {
    int high = HexDigit(pair[0]), low = HexDigit(pair[1]);
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<std::uint8_t>(high * 16 + low);
}

}  // namespace

std::string GetMD5(std::string_view text) { return codec::Md5Hex(text); }

std::string GetETCTimeZoneCode() { return "Etc/GMT"; }

std::string GetTimeSpanForETC(const async::Clock& clock) {
    auto milliseconds = clock.LocalNow().time_since_epoch().count();
    auto seconds = milliseconds >= 0 ? (milliseconds + 500) / 1000 : -((-milliseconds + 500) / 1000);
    return std::to_string(seconds);
}

std::string GetDateFromTimeSpan(std::int64_t timeSpan) {
    // 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z: the moments a four-digit year can show.
    constexpr std::int64_t kEarliest = -62135596800, kLatest = 253402300799;
    if (timeSpan < kEarliest || timeSpan > kLatest)
        throw std::out_of_range("time span " + std::to_string(timeSpan) + " s is outside the years 1 to 9999");
    using namespace std::chrono;
    auto local = async::LocalFromUtc(sys_time<milliseconds>(seconds(timeSpan)));
    year_month_day date{floor<days>(local)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string GetDeviceLanguageCode(const i18n::Localization& localization) {
    std::string code;
    for (char c : localization.CurrentLanguageCode())
        if (c != '-') code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "ptpt") return "pt";
    if (code == "esus") return "esla";
    return code;
}

std::string GetDeviceCountryCode(const i18n::Localization& localization) { return localization.CurrentRegionCode(); }

std::string GetDevicePlatform(native::DeviceInfo& device) { return device.PlatformName(); }

std::string GetAppBundleID(const BuildSettings& build) { return build.BundleId; }

std::string GetMonthText(int month, const i18n::Localization& localization) {
    if (month < 2 || month > 12) month = 1;
    return localization.GetTranslation("daily/mon" + std::to_string(month));
}

std::optional<FillColor> GetFillColorFromHex(std::string_view hex) {
    if (hex.starts_with('#')) hex.remove_prefix(1);
    if (hex.size() != 6) return FillColor{};
    auto r = HexByte(hex.substr(0, 2)), g = HexByte(hex.substr(2, 2)), b = HexByte(hex.substr(4, 2));
    if (!r || !g || !b) return std::nullopt;
    return FillColor{*r, *g, *b};
}

FillColor WithAlpha(FillColor color, std::uint8_t alpha) {
    color.A = alpha;
    return color;
}

FloatColor WithAlpha(FloatColor color, float alpha) {
    color.A = alpha;
    return color;
}

LevelSizeType GetLevelSizeType(std::string_view source) {
    return source == "wallpaper" ? LevelSizeType::Wallpaper : LevelSizeType::Normal;
}

LevelColorType GetLevelColorType(std::string_view source) {
    return source == "colored" ? LevelColorType::Color : LevelColorType::Single;
}

LevelTagType GetLevelTagType(std::int32_t source) {
    switch (source) {
        case 0: return LevelTagType::New;
        case 5: return LevelTagType::Hot;
        default: return LevelTagType::None;
    }
}

bool GoToStore(native::StorePage& store, const BuildSettings& build) {
    const std::string url = "market://details?id=" + build.BundleId;
    const std::string& webPage = build.StoreWebUrl;
    try {
        if (store.Open(url, webPage)) return true;
        DebugLogger::LogError("the system took neither the store address " + url + " nor " + webPage, kLogTag);
    } catch (const std::exception& error) {
        DebugLogger::LogError("cannot open the store page " + url + ": " + error.what(), kLogTag);
    }
    return false;
}

}  // namespace hp::app::AppUtil
