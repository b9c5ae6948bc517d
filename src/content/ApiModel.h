// ApiModel: the content server's request addresses. It builds each endpoint's base address from the build
// settings, the signed query texts with the server's wire names, the cache keys under which answers are
// kept (they leave out the timestamp, the page and the language, so every first page of a category lands
// under one key) and the headers every API request carries. A model on the bus; the addresses and keys may
// be read from any thread, the operations that need the clock, the language or the device only from the
// main thread.
//
//   GetRequestConfig config;
//   config.SetUrl(api.GetApiLevelListUrl(categoryId, 48, 0));
//   config.Headers = api.GetPublicHeader();
//   cache.SetAPICache(api.GetApiLevelListKey(categoryUuid), body);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/BuildSettings.h"
#include "app/Component.h"
#include "content/ApiSignature.h"
#include "platform/net/HttpRequest.h"

namespace hp::transfer {

class ApiModel : public app::BaseModel {
public:
    explicit ApiModel(const app::BuildSettings& build);

    const std::string ServerHost;
    const std::string PublicPath;
    const std::string PathLaunch;
    const std::string PathLibrary;
    const std::string PathDaily;
    const std::string PathLevel;
    const std::string PublicSign;
    const std::string AppInfoId;  // the game's number on the server
    const std::string Version;

    const std::string& ApiLaunch() const { return _apiLaunch; }
    const std::string& ApiLibrary() const { return _apiLibrary; }
    const std::string& ApiDaily() const { return _apiDaily; }
    const std::string& ApiLevel() const { return _apiLevel; }

    // The launch data: app id, version, timestamp, time zone, language and the two fixed payload values.
    std::string GetApiLaunchUrl() const;
    // One page of a category: `count` levels from `offset` on.
    std::string GetApiLevelListUrl(std::int32_t id, std::int32_t count, std::int32_t offset) const;
    // One page of the daily calendar, cut at the device's local midnight through the timestamp.
    std::string GetApiDailyListUrl(std::int32_t count, std::int32_t offset) const;
    // One level's record.
    std::string GetApiLevelUrl(const std::string& uuid) const;

    // Cache keys: the same text in every run for the same content, whatever the time, page or language.
    std::string GetApiLaunchKey() const;
    std::string GetApiLevelListKey(const std::string& uuid) const;
    std::string GetApiDailyListKey() const;

    // "platform", "app", "version", "channel", "language" and "country", in that order.
    net::HeaderList GetPublicHeader() const;

    // "?" + the pairs ordered by name and joined as name=value&... + "&sign=" + the MD5 of PublicSign
    // followed by that text. A value is used as it is, except that the characters that would end or split a
    // pair ("&", "=", "#", "%", "+", spaces and bytes outside printable ASCII) are percent-encoded, so text
    // from outside cannot add parameters of its own; the game's own values contain none of them.
    std::string GetParamString(const QueryParams& param) const;

private:
    std::string TimeStamp() const;
    std::string Language() const;

    const std::string _channel;
    const std::string _bundleId;
    const std::string _apiLaunch;
    const std::string _apiLibrary;
    const std::string _apiDaily;
    const std::string _apiLevel;
};

}  // namespace hp::transfer
