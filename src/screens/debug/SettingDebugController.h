// SettingDebugController: the debug page of the settings dialog, shown in debug mode. It lists the
// machine's facts (screen, memory, processor, graphics device and its shader level, operating system,
// locale), the frame rate of every frame, the texture memory and the size of the local cache, and the push
// token in a field that can be copied; its buttons switch the overlay's parts, show the rating prompt,
// follow the deep link typed into its field and clean up memory. Lives with the dialog that holds it;
// owned by its node; main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/AppModel.h"
#include "content/CacheSystem.h"
#include "level/GamingModel.h"
#include "platform/async/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class SettingDebugController : public ui::Component {
public:
    // What the page's layout gives the controller.
    // What the page's layout gives the controller, section by section.
    struct Tools {
        ui::Button& buttonEventDebug;
        ui::Button& buttonFPSDebug;
        ui::Button& buttonRamDebug;
        ui::Button& buttonScoreDebug;
        ui::Button& buttonGC;
    };
    struct DeepLink {
        ui::InputField& inputDeepLink;
        ui::Button& buttonDeepLinkDebug;
    };
    struct DeviceFacts {
        ui::Text& textResolution;
        ui::Text& textDeviceRam;
        ui::Text& textDeviceGRam;
        ui::Text& textDeviceModel;
        ui::Text& textCPU;
        ui::Text& textGPU;
        ui::Text& textShaderLevel;
        ui::Text& textMaxTexSize;
        ui::Text& textOS;
        ui::Text& textFrameRate;
        ui::Text& textLanguageCode;
        ui::Text& textRegionCode;
    };
    struct MemoryFacts {
        ui::Text& textRamTextureSize;
        ui::Text& textRamThumbCount;
        ui::Text& textLocalCacheSize;
    };
    struct Parts {
        Tools tools;
        DeepLink deepLink;
        ui::InputField& inputFcmToken;
        DeviceFacts device;
        MemoryFacts memory;
    };

    SettingDebugController(ui::Node& node, ScreenContext& context, Parts parts);

    // The page as a band of `parent` `top` units below its top, named "DebugPage"; its height follows its
    // texts.
    static SettingDebugController& Build(ui::Node& parent, ScreenContext& context, float top);

    void OnEnable() override;
    void Update(float frameSeconds) override;

    void OnClickEventDebug();
    void OnClickScoreDebug();
    void OnClickFPSDebug();
    void OnClickRamDebug();
    void OnClickDeepLinkDebug();
    void OnClickGC();

    ui::Handle<ui::Text> textResolution;
    ui::Handle<ui::Text> textDeviceRam;
    ui::Handle<ui::Text> textDeviceGRam;
    ui::Handle<ui::Text> textDeviceModel;
    ui::Handle<ui::Text> textCPU;
    ui::Handle<ui::Text> textGPU;
    ui::Handle<ui::Text> textShaderLevel;
    ui::Handle<ui::Text> textMaxTexSize;
    ui::Handle<ui::Text> textOS;
    ui::Handle<ui::Text> textFrameRate;
    ui::Handle<ui::Text> textLanguageCode;
    ui::Handle<ui::Text> textRegionCode;
    ui::Handle<ui::Text> textRamTextureSize;
    ui::Handle<ui::Text> textRamThumbCount;
    ui::Handle<ui::Text> textLocalCacheSize;
    ui::Handle<ui::InputField> inputDeepLink;
    ui::Handle<ui::InputField> inputFcmToken;
    ui::NodeHandle rectTextShaderLevel;

private:
    void FillTexts();
    async::Task<void> ShowLocalCacheSize();
    // Gives each row the height its text needs and stacks the rows from the top.
    void LayOut();

    ScreenContext& _context;
    app::AppModel& _appModel;
    level::GamingModel& _gamingModel;
    transfer::CacheSystem& _cacheSystem;
    bool _shaderLevelShort = false;
    bool _localCacheSizeAsked = false;
};

}  // namespace hp::screens
