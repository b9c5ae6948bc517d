#include "app/BuildSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

namespace hp::app {

namespace {

template <typename T>
bool Read(const nlohmann::json& json, const char* name, T& into, std::string& error) {
    std::string variable = "HUEPRINT_";
    for (const char* c = name; *c; ++c) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (const char* overridden = std::getenv(variable.c_str())) {
        if constexpr (std::is_integral_v<T>) {
            char* end = nullptr;
            errno = 0;
            long long value = std::strtoll(overridden, &end, 10);
            if (end == overridden || *end != '\0' || errno == ERANGE || value < std::numeric_limits<T>::min() ||
                value > std::numeric_limits<T>::max()) {
                error = variable + " is not a whole number";
                return false;
            }
            into = static_cast<T>(value);
        } else {
            into = overridden;
        }
        return true;
    }
    auto it = json.find(name);
    if (it == json.end()) {
        error = std::string("missing setting \"") + name + "\"";
        return false;
    }
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        error = std::string("setting \"") + name + "\" has the wrong type";
        return false;
    }
    return true;
}

bool ReadLimit(const nlohmann::json& json, const char* name, std::int64_t& into, std::string& error) {
    if (!Read(json, name, into, error)) return false;
    if (into >= 1) return true;
    error = std::string("setting \"") + name + "\" must be at least 1";
    return false;
}

}  // namespace

Result<BuildSettings> BuildSettings::Load(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) return Error{"cannot open build settings " + path.string()};
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(file);
    } catch (const nlohmann::json::parse_error& parseError) {
        return Error{"build settings " + path.string() + " are not valid JSON: " + parseError.what()};
    }
    if (!json.is_object()) return Error{"build settings " + path.string() + " must hold one JSON object"};

    BuildSettings s;
    std::string error;
    bool ok = Read(json, "ProductName", s.ProductName, error) && Read(json, "Version", s.Version, error) &&
              Read(json, "BundleId", s.BundleId, error) &&
              Read(json, "DebugPlaceholderWord", s.DebugPlaceholderWord, error) &&
              Read(json, "DebugUnlockThreshold", s.DebugUnlockThreshold, error) &&
              Read(json, "Channel", s.Channel, error) && Read(json, "AppClientID", s.AppClientID, error) &&
              Read(json, "AppStoreID", s.AppStoreID, error) && Read(json, "TeamsUrl", s.TeamsUrl, error) &&
              Read(json, "PrivacyUrl", s.PrivacyUrl, error) &&
              Read(json, "StoreWebUrl", s.StoreWebUrl, error) && Read(json, "ZipKey", s.ZipKey, error) &&
              Read(json, "PublicSign", s.PublicSign, error) && Read(json, "ServerHost", s.ServerHost, error) &&
              Read(json, "PublicPath", s.PublicPath, error) && Read(json, "PathLaunch", s.PathLaunch, error) &&
              Read(json, "PathLibrary", s.PathLibrary, error) && Read(json, "PathDaily", s.PathDaily, error) &&
              Read(json, "PathLevel", s.PathLevel, error) && Read(json, "ExtraCaBundle", s.ExtraCaBundle, error) &&
              Read(json, "ContentPath", s.ContentPath, error) &&
              Read(json, "AttributionDevKey", s.AttributionDevKey, error) &&
              Read(json, "ProductAnalyticsHost", s.ProductAnalyticsHost, error) &&
              Read(json, "ProductAnalyticsAppId", s.ProductAnalyticsAppId, error) &&
              Read(json, "AppAnalyticsUrl", s.AppAnalyticsUrl, error) &&
              Read(json, "AppAnalyticsKey", s.AppAnalyticsKey, error) &&
              Read(json, "AttributionUrl", s.AttributionUrl, error) &&
              Read(json, "AttributionConversionUrl", s.AttributionConversionUrl, error) &&
              Read(json, "PushUrl", s.PushUrl, error) && Read(json, "PushKey", s.PushKey, error) &&
              ReadLimit(json, "AnalyticsQueueCapacity", s.AnalyticsQueueCapacity, error) &&
              Read(json, "Base64DefaultTable", s.Base64DefaultTable, error) &&
              Read(json, "Base64DefaultPad", s.Base64DefaultPad, error) &&
              ReadLimit(json, "MaxPackageBytes", s.MaxPackageBytes, error) &&
              ReadLimit(json, "MaxAnswerBytes", s.MaxAnswerBytes, error) &&
              ReadLimit(json, "MaxThumbnailBytes", s.MaxThumbnailBytes, error);
    if (!ok) return Error{path.string() + ": " + error};
    return s;
}

std::filesystem::path BuildSettings::Locate(const std::optional<std::string>& commandLine,
                                            const std::filesystem::path& executableDir) {
    if (commandLine && !commandLine->empty()) return *commandLine;
    if (const char* fromEnvironment = std::getenv("HUEPRINT_CONFIG"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return executableDir / ".." / "config" / "hueprint.json";
}

}  // namespace hp::app
