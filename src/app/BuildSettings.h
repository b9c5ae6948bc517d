// BuildSettings: every value the game leaves to the build — keys, the server's address and paths,
// identifiers, web addresses, product name and version — read from config/hueprint.json, which the level
// generator and the content server read too, so game, tools and server always agree. No key or password is
// written in code. The size limits of downloads live here too. Each value can be overridden from the environment as HUEPRINT_<NAME IN CAPITALS>
// (HUEPRINT_SERVERHOST, HUEPRINT_ZIPKEY, ...). Immutable once loaded; any thread may read it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace hp::app {

struct BuildSettings {
    std::string ProductName;
    std::string Version;
    std::string BundleId;              // the application's package identifier
    std::string DebugPlaceholderWord;  // a package identifier containing it is a development build
    int DebugUnlockThreshold = 0;      // taps on the version label that unlock the debug panel
    std::string Channel;
    std::string AppClientID;
    std::string AppStoreID;
    std::string TeamsUrl;
    std::string PrivacyUrl;
    std::string StoreWebUrl;  // the store's web page of the game, where no store application takes the store address
    std::string ZipKey;
    std::string PublicSign;
    std::string ServerHost;
    std::string PublicPath;
    std::string PathLaunch;
    std::string PathLibrary;
    std::string PathDaily;
    std::string PathLevel;
    std::string ExtraCaBundle;          // a CA bundle trusted besides the system's (the local content server's)
    std::string ContentPath;            // the installed offline content folder; empty: next to the executable
    std::string AttributionDevKey;      // standard Base64, decoded by KeyModel
    std::string ProductAnalyticsHost;   // standard Base64
    std::string ProductAnalyticsAppId;  // standard Base64
    // Where the analytics services take their batches (empty: events stay queued), and the app-analytics
    // service's bearer token.
    std::string AppAnalyticsUrl;
    std::string AppAnalyticsKey;
    std::string AttributionUrl;
    std::string AttributionConversionUrl;  // answers "?id=DISTINCT_ID" with the conversion data
    // The push server the game subscribes to for its token's messages (ntfy's subscribe protocol; empty: no
    // messages), and the bearer token a sender of pushes must show; the game itself never reads the key.
    std::string PushUrl;
    std::string PushKey;
    std::int64_t AnalyticsQueueCapacity = 0;  // queued events kept per service; at least 1
    std::string Base64DefaultTable;
    std::string Base64DefaultPad;
    // The most one download may hold, in bytes: a level package, a server answer (launch data, level lists,
    // the daily list, the offline copies of them) and a thumbnail or banner picture. Each is at least 1.
    std::int64_t MaxPackageBytes = 0;
    std::int64_t MaxAnswerBytes = 0;
    std::int64_t MaxThumbnailBytes = 0;

    // Reads the file, then applies the environment overrides; a failure says why.
    static Result<BuildSettings> Load(const std::filesystem::path& path);
    // The settings file to use: `commandLine` if given, else $HUEPRINT_CONFIG, else
    // <executable dir>/../config/hueprint.json.
    static std::filesystem::path Locate(const std::optional<std::string>& commandLine,
                                        const std::filesystem::path& executableDir);
};

}  // namespace hp::app
