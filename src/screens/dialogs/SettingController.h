// SettingController: the settings dialog (page type Setting, popup layer): five switches (vibration, the
// next colour chosen automatically, the fill animation, larger numbers, reduced motion), the highlight style with a
// preview of each pattern, links to the terms of service and the privacy policy, and the version — which, tapped often
// enough after each of five hidden areas has been tapped, turns on debug mode and shows the debug panel.
// In debug mode the panel holds the debug page (SettingDebugController), and what does not fit scrolls.
// It slides in from the right and out again, and is built anew each time it opens and destroyed when it
// has closed. Owned by its page's node; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Handle.h"
#include "platform/ui/PageResources.h"
#include "platform/ui/Text.h"
#include "screens/dialogs/SettingOptionController.h"
#include "screens/dialogs/SettingSwitchController.h"
#include "screens/shell/ScreenContext.h"
#include "screens/shell/UIBaseController.h"

namespace hp::screens {

class SettingController : public UIBaseController {
public:
    static constexpr int kDebugToggleCount = 5;


    // What the page's layout gives the controller.
    struct Parts {
        ui::Button& buttonClose;
        ui::Button& buttonTeams;
        ui::Button& buttonPrivacy;
        SettingSwitchController& switchVibration;
        SettingSwitchController& switchAutoSwitch;
        SettingSwitchController& switchFillAnimation;
        SettingSwitchController& switchLargerNumbers;
        SettingSwitchController& switchReduceMotion;
        // Builds one highlight option in the container, centred `x` units from its middle.
        std::function<SettingOptionController&(ui::Node& container, int index, float x)> optionTemplate;
        ui::Node& optionContainer;
        ui::Text& textVersion;
        ui::Button& buttonVersion;
        std::array<ui::Button*, kDebugToggleCount> buttonDebugToggle;
        ui::Node& panelDebug;
        ui::CanvasGroup& groupDebug;
        // The scrolling content, and its height without the debug panel, which lies below the rest.
        ui::Node& content;
        float contentHeight;
    };

    SettingController(ui::Node& node, ScreenContext& context, Parts parts);

    // The dialog as the last child of `parent`, hidden, named "Setting".
    static ui::Node& Build(ui::Node& parent, ScreenContext& context);
    static void Register(ui::PageResources& pages, ScreenContext& context);

    // Both ignore their callbacks.
    async::Task<void> Show(Callbacks callback) override;
    async::Task<void> Hide(std::function<void()> callback) override;
    void Back() override { OnClickClose(); }

    void OnClickClose();
    void OnClickTeams();
    void OnClickPrivacy();
    void OnClickVibration();
    void OnClickAutoSwitch();
    void OnClickFillAnimation();
    void OnClickLargerNumbers();
    void OnClickReduceMotion();
    void OnSwitchHighlight(std::int32_t index);
    void OnClickVersion();
    // `which` is 1 to 5.
    void OnClickDebugToggle(int which);
    void DebugPanelShow();

    bool PageShowed() const { return _pageShowed; }
    const std::vector<ui::Handle<SettingOptionController>>& OptionHighlights() const { return _optionHighlights; }

    ui::Handle<SettingSwitchController> switchVibration;
    ui::Handle<SettingSwitchController> switchAutoSwitch;
    ui::Handle<SettingSwitchController> switchFillAnimation;
    ui::Handle<SettingSwitchController> switchLargerNumbers;
    ui::Handle<SettingSwitchController> switchReduceMotion;
    ui::NodeHandle optionContainer;
    ui::Handle<ui::Text> textVersion;
    ui::NodeHandle panelDebug;
    ui::Handle<ui::CanvasGroup> groupDebug;

private:
    void OpenUrl(const std::string& url) const;
    // Adds the debug page to a panel shown for the first time; the content scrolls as far as the parts
    // shown reach.
    void LayOutDebugPanel();

    ui::NodeHandle _content;
    float _contentHeight;
    ScreenContext& _context;
    app::ConfigModel& _configModel;
    app::AppModel& _appModel;
    std::int32_t _debugSwitchTrigger = 0;
    std::array<bool, kDebugToggleCount> _debugToggle{};
    bool _pageShowed = false;
    bool _pageHiding = false;
    std::vector<ui::Handle<SettingOptionController>> _optionHighlights;
};

}  // namespace hp::screens
