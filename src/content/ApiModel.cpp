/*
 * Builds request addresses in two steps: the constructor joins the fixed part of each endpoint
 * once, and each URL getter collects its parameters under wire names and hands them to
 * GetParamString, which escapes and signs them. The cache keys that carry parameters go through
 * the same signing but use logical names. Clock, language and device values are fetched through
 * the bus at each call, while everything from the build settings stays fixed for the life of the
 * object.
 */
#include "content/ApiModel.h"

#include "app/AppUtil.h"
#include "app/MainBus.h"
#include "content/ApiNames.h"

namespace hp::transfer {

namespace {

using ApiNames::WireName;

// The range drops spaces, control bytes, DEL and non-ASCII bytes. '%' is excluded so that a
// literal percent sign is not taken for the start of an escape, and '+' because form decoding
// turns it into a space.
bool KeepsPairIntact(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '&' && c != '=' && c != '#' && c != '%' && c != '+';
}

// Each byte that fails the test becomes '%' and two upper-case hex digits: '&' is 0x26, so it
// becomes "%26". Text in UTF-8 is escaped byte by byte.
std::string EscapeValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        // Where char is signed, a byte above 0x7f would be negative and its shifted value would
        // index before kHex.
        auto byte = static_cast<unsigned char>(c);
        if (KeepsPairIntact(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0f];
        }
    }
    return escaped;
}

// WireName gives an empty view for an unmapped name, which would be stored here as a nameless
// parameter, so a name used by a getter must be in that getter's map.
void Put(QueryParams& params, std::string_view wireName, std::string value) {
    params.emplace(std::string(wireName), std::move(value));
}

void PutPayloadTypes(QueryParams& params) {
    Put(params, ApiNames::ElementType, std::string(ApiNames::ParmaTypeGo));
    Put(params, ApiNames::ResponsePayload, std::string(ApiNames::ParmaTypeBack));
}

}  // namespace

// The pieces are joined without a separator, so any slashes must come from the settings. The base
// addresses read the public members, which must therefore stay declared before them.
ApiModel::ApiModel(const app::BuildSettings& build)
    : ServerHost(build.ServerHost),
      PublicPath(build.PublicPath),
      PathLaunch(build.PathLaunch),
      PathLibrary(build.PathLibrary),
      PathDaily(build.PathDaily),
      PathLevel(build.PathLevel),
      PublicSign(build.PublicSign),
      AppInfoId(build.AppClientID),
      Version(build.Version),
      _channel(build.Channel),
      _bundleId(build.BundleId),
      _apiLaunch(ServerHost + PublicPath + PathLaunch),
      _apiLibrary(ServerHost + PublicPath + PathLibrary),
      _apiDaily(ServerHost + PublicPath + PathDaily),
      _apiLevel(ServerHost + PublicPath + PathLevel) {}

std::string ApiModel::GetApiLaunchUrl() const {
    const auto& map = ApiNames::ParmaLaunch;
    QueryParams params;
    Put(params, WireName(map, "app_info_id"), AppInfoId);
    Put(params, WireName(map, "version"), Version);
    Put(params, WireName(map, "timestamp"), TimeStamp());
    Put(params, WireName(map, "time_zone"), app::AppUtil::GetETCTimeZoneCode());
    Put(params, WireName(map, "language"), Language());
    PutPayloadTypes(params);
    return _apiLaunch + GetParamString(params);
}

// With id 7, count 48 and offset 96 this asks for categoryId=7, maxCount=48 and startFrom=96, the
// third page of 48. Unlike the other requests, it carries no app id.
std::string ApiModel::GetApiLevelListUrl(std::int32_t id, std::int32_t count, std::int32_t offset) const {
    const auto& map = ApiNames::ParmaLibrary;
    QueryParams params;
    Put(params, WireName(map, "category_id"), std::to_string(id));
    Put(params, WireName(map, "limit"), std::to_string(count));
    Put(params, WireName(map, "offset"), std::to_string(offset));
    Put(params, WireName(map, "timestamp"), TimeStamp());
    Put(params, WireName(map, "time_zone"), app::AppUtil::GetETCTimeZoneCode());
    PutPayloadTypes(params);
    return _apiLibrary + GetParamString(params);
}

std::string ApiModel::GetApiDailyListUrl(std::int32_t count, std::int32_t offset) const {
    const auto& map = ApiNames::ParmaDaily;
    QueryParams params;
    Put(params, WireName(map, "app_info_id"), AppInfoId);
    Put(params, WireName(map, "limit"), std::to_string(count));
    Put(params, WireName(map, "offset"), std::to_string(offset));
    Put(params, WireName(map, "timestamp"), TimeStamp());
    Put(params, WireName(map, "time_zone"), app::AppUtil::GetETCTimeZoneCode());
    PutPayloadTypes(params);
    return _apiDaily + GetParamString(params);
}

// Without a timestamp or time zone, one uuid gives the same address throughout a build.
std::string ApiModel::GetApiLevelUrl(const std::string& uuid) const {
    const auto& map = ApiNames::ParmaLevel;
    QueryParams params;
    Put(params, WireName(map, "app_info_id"), AppInfoId);
    Put(params, WireName(map, "paint_id"), uuid);
    return _apiLevel + GetParamString(params);
}

// The keys use the logical names on purpose: they name cache entries, not requests, and must not change
// when the server's vocabulary does.
std::string ApiModel::GetApiLaunchKey() const {
    // The version is part of the key, so a new version starts with a launch entry of its own.
    return _apiLaunch + GetParamString({{"app_info_id", AppInfoId}, {"version", Version}});
}

std::string ApiModel::GetApiLevelListKey(const std::string& uuid) const {
    return _apiDaily + GetParamString({{"category_id", uuid}});
}

// This is the bare endpoint, so neither the version nor PublicSign affects it.
std::string ApiModel::GetApiDailyListKey() const { return _apiDaily; }

net::HeaderList ApiModel::GetPublicHeader() const {
    const auto& services = Bus().Services();
    return {
        {"platform", app::AppUtil::GetDevicePlatform(*services.native.device)},
        {"app", _bundleId},
        {"version", Version},
        {"channel", _channel},
        {"language", Language()},
        {"country", app::AppUtil::GetDeviceCountryCode(*services.localization)},
    };
}

// Values are escaped before signing, so the digest covers the text as it is sent. Names are passed
// on as given and must need no escaping.
std::string ApiModel::GetParamString(const QueryParams& param) const {
    QueryParams escaped;
    for (const auto& [name, value] : param) escaped.emplace(name, EscapeValue(value));
    return BuildSignedQuery(escaped, PublicSign);
}

std::string ApiModel::TimeStamp() const { return app::AppUtil::GetTimeSpanForETC(*Bus().Services().clock); }

std::string ApiModel::Language() const { return app::AppUtil::GetDeviceLanguageCode(*Bus().Services().localization); }

}  // namespace hp::transfer
