// ConfigModel: answers the game's configuration questions — where files live, the player's settings
// (stored, so they survive restarts), the values the server may override through the launch data's
// configuration object, a level package's password and the render-target configurations. It holds no
// logic beyond reading, defaulting, converting and storing, and it keeps the highlight pattern textures.
// The third model on the bus; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Component.h"
#include "app/RTConfig.h"
#include "platform/gfx/Texture.h"

namespace hp::app {

class AppModel;
struct BuildSettings;

class ConfigModel : public BaseModel {
public:
    explicit ConfigModel(const BuildSettings& build);

    // The launch data's configuration object, in its own order; set by the launch-data loader.
    std::optional<nlohmann::ordered_json> RemoteConfigJson;

    std::int32_t ForYouShowDays = 1;
    std::int32_t ScoreGuidanceTriggerProgress = 4;
    std::int32_t ApiCacheValidityTime = 6;  // hours

    // The highlight patterns, set once after the launch (painting::HighlightConfigController).
    std::optional<std::vector<std::shared_ptr<gfx::Texture>>> TextureHighlights;

    RTConfig ThumbRTConfig;
    RTConfig ColorRTConfig;
    RTConfig ResultRTConfig;

    // Stored settings: a switch is on only when its stored value is 1.
    bool SettingAutoSwitchColor() const;
    void SetSettingAutoSwitchColor(bool on);
    bool SettingVibrate() const;
    void SetSettingVibrate(bool on);  // switching on vibrates once, as feedback
    bool SettingPaintAnimation() const;
    void SetSettingPaintAnimation(bool on);
    std::int32_t SettingHighlightStyle() const;
    void SetSettingHighlightStyle(std::int32_t style);
    // Off by default. On, region and palette numbers are drawn NumberScale() times larger.
    bool SettingLargerNumbers() const;
    void SetSettingLargerNumbers(bool on);
    static constexpr float kLargerNumberScale = 1.35f;
    // Off by default (SDL gives no system preference to start from). On, pages cross-fade instead of
    // sliding, fills appear without their growing circle, the loading page hands over without its zoom and
    // the result page does not replay the picture by itself.
    bool SettingReduceMotion() const;
    void SetSettingReduceMotion(bool on);
    // kLargerNumberScale with the larger-numbers setting on, else 1.
    float NumberScale() const { return SettingLargerNumbers() ? kLargerNumberScale : 1.0f; }
    std::int32_t HighlightScale() const;
    void SetHighlightScale(std::int32_t scale);

    // The pattern the highlight-style setting picks, the style clamped to the list; null while there is none.
    gfx::Texture* GetCurrentHighlightTexture() const;

    // MD5 of the uuid followed by ZipKey, as 32 lower-case hexadecimal digits.
    std::string GetLevelPassword(const std::string& uuid) const;

    const std::string& RootPath() const;
    std::string UserDataPath() const { return RootPath() + "/UserData/"; }
    std::string CachePath() const { return RootPath() + "/Cache/"; }
    const std::string& SaveImageFolderName() const { return _productName; }
    const std::string& ZipKey() const { return _zipKey; }

    async::Task<void> AsyncInit() override;
    async::Task<void> DelayInit();
    // Applies RemoteConfigJson once; an error stops at that entry and propagates to the caller.
    void TryApplyRemoteConfig();

private:
    const std::string _productName;
    const std::string _zipKey;
    AppModel* _appModel = nullptr;
};

// A remote number as the game reads it: to single precision, then to the nearest 32-bit integer with
// ties going to the even one (2.5 → 2, 3.5 → 4). Throws std::out_of_range when it does not fit.
std::int32_t RemoteNumberToInt(double value);

}  // namespace hp::app
