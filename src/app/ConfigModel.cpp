#include "app/ConfigModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/AppModel.h"
#include "app/AppUtil.h"
#include "app/BuildSettings.h"
#include "app/DebugLogger.h"
#include "app/MainBus.h"
#include "app/NativeUtil.h"
#include "platform/async/Spawn.h"

namespace hp::app {

namespace {
constexpr const char* kAutoSwitchColor = "SettingAutoSwitchColor";
constexpr const char* kVibrate = "SettingVibrate";
constexpr const char* kPaintAnimation = "SettingPaintAnimation";
constexpr const char* kHighlightStyle = "SettingHighlightStyle";
constexpr const char* kLargerNumbers = "SettingLargerNumbers";
constexpr const char* kReduceMotion = "SettingReduceMotion";
constexpr const char* kHighlightScale = "HighlightScale";
}  // namespace

std::int32_t RemoteNumberToInt(double value) {
    auto single = static_cast<double>(static_cast<float>(value));
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    auto rounded = std::nearbyint(single);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw std::out_of_range("remote number " + std::to_string(value) + " does not fit a 32-bit integer");
    return static_cast<std::int32_t>(rounded);
}

ConfigModel::ConfigModel(const BuildSettings& build) : _productName(build.ProductName), _zipKey(build.ZipKey) {}

bool ConfigModel::SettingAutoSwitchColor() const { return Bus().Services().settings->GetInt(kAutoSwitchColor, 1) == 1; }
void ConfigModel::SetSettingAutoSwitchColor(bool on) {
    Bus().Services().settings->SetInt(kAutoSwitchColor, on ? 1 : 0);
}

bool ConfigModel::SettingVibrate() const { return Bus().Services().settings->GetInt(kVibrate, 1) == 1; }
void ConfigModel::SetSettingVibrate(bool on) {
    Bus().Services().settings->SetInt(kVibrate, on ? 1 : 0);
    if (on) NativeUtil::MakeVibration(Bus().Services().native);
}

bool ConfigModel::SettingPaintAnimation() const { return Bus().Services().settings->GetInt(kPaintAnimation, 1) == 1; }
void ConfigModel::SetSettingPaintAnimation(bool on) { Bus().Services().settings->SetInt(kPaintAnimation, on ? 1 : 0); }

std::int32_t ConfigModel::SettingHighlightStyle() const {
    return Bus().Services().settings->GetInt(kHighlightStyle, 1);
}
void ConfigModel::SetSettingHighlightStyle(std::int32_t style) {
    Bus().Services().settings->SetInt(kHighlightStyle, style);
}

bool ConfigModel::SettingLargerNumbers() const { return Bus().Services().settings->GetInt(kLargerNumbers, 0) == 1; }
void ConfigModel::SetSettingLargerNumbers(bool on) { Bus().Services().settings->SetInt(kLargerNumbers, on ? 1 : 0); }

bool ConfigModel::SettingReduceMotion() const { return Bus().Services().settings->GetInt(kReduceMotion, 0) == 1; }
void ConfigModel::SetSettingReduceMotion(bool on) { Bus().Services().settings->SetInt(kReduceMotion, on ? 1 : 0); }

std::int32_t ConfigModel::HighlightScale() const { return Bus().Services().settings->GetInt(kHighlightScale, 100); }
void ConfigModel::SetHighlightScale(std::int32_t scale) {
    Bus().Services().settings->SetInt(kHighlightScale, scale);
    DebugLogger::Log("HighlightScale set to:" + std::to_string(scale), "Config");
}

gfx::Texture* ConfigModel::GetCurrentHighlightTexture() const {
    if (!TextureHighlights || TextureHighlights->empty()) return nullptr;
    const auto last = static_cast<std::int32_t>(TextureHighlights->size()) - 1;
    return (*TextureHighlights)[static_cast<std::size_t>(std::clamp(SettingHighlightStyle(), 0, last))].get();
}

std::string ConfigModel::GetLevelPassword(const std::string& uuid) const { return AppUtil::GetMD5(uuid + _zipKey); }

const std::string& ConfigModel::RootPath() const { return Bus().Services().rootPath; }

async::Task<void> ConfigModel::AsyncInit() {
    _appModel = &Bus().GetModel<AppModel>();
    async::Spawn(DelayInit(), "ConfigModel.DelayInit");
    co_return;
}

async::Task<void> ConfigModel::DelayInit() {
    co_await Bus().FrameworkReady();
    try {
        TryApplyRemoteConfig();
    } catch (const std::exception& error) {
        DebugLogger::LogError(error.what(), "Remote Config");
    }
}

void ConfigModel::TryApplyRemoteConfig() {
    if (!RemoteConfigJson) return;
    const auto& entries = *RemoteConfigJson;
    DebugLogger::Log("Total:" + std::to_string(entries.size()), "Remote config");
    auto& app = _appModel ? *_appModel : Bus().GetModel<AppModel>();

    for (const auto& [key, value] : entries.items()) {
        const bool number = value.is_number();
        const bool boolean = value.is_boolean();
        if (key == kAutoSwitchColor || key == kVibrate || key == kPaintAnimation) {
            if (!boolean || !app.IsFirstRun()) continue;
            bool on = value.get<bool>();
            if (key == kAutoSwitchColor)
                SetSettingAutoSwitchColor(on);
            else if (key == kVibrate)
                SetSettingVibrate(on);
            else
                SetSettingPaintAnimation(on);
        } else if (key == kHighlightStyle) {
            if (number && app.IsFirstRun()) SetSettingHighlightStyle(RemoteNumberToInt(value.get<double>()));
        } else if (!number) {
            continue;
        } else if (key == kHighlightScale) {
            SetHighlightScale(RemoteNumberToInt(value.get<double>()));
        } else if (key == "ApiCacheValidityTime") {
            ApiCacheValidityTime = RemoteNumberToInt(value.get<double>());
        } else if (key == "ForYouShowDays") {
            ForYouShowDays = RemoteNumberToInt(value.get<double>());
        } else if (key == "ScoreGuidanceTriggerProgress") {
            ScoreGuidanceTriggerProgress = RemoteNumberToInt(value.get<double>());
        }
    }
}

}  // namespace hp::app
