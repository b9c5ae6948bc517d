// DebugPanelController: the debug overlay over every page — the list of recent analytics events, the
// frame-rate readout and the texture-memory readout. Each part is switched from the debug page and stays
// as switched across restarts through its stored setting; parts show only in debug mode. The overlay
// never takes a tap: the page below gets every one. Built once by the ShellHost above every layer and
// owned by its node; main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string_view>

#include "app/MainBus.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class DebugPanelController : public ui::Component {
public:
    static constexpr std::size_t kMaxItems = 20;
    static constexpr std::string_view kTrackEventShowKey = "DEBUG_TrackEvent_SHOW";
    static constexpr std::string_view kFpsShowKey = "DEBUG_FPS_SHOW";
    static constexpr std::string_view kRamShowKey = "DEBUG_RAM_SHOW";

    struct Parts {
        ui::Node& content;
        ui::Node& panelTrackEvent;
        ui::Node& panelFPS;
        ui::Node& panelRam;
        // Builds one list item in the container: a node with a rich text.
        std::function<ui::Node&(ui::Node& container)> itemTemplate;
    };

    DebugPanelController(ui::Node& node, ScreenContext& context, Parts parts);

    // The overlay as the last child of `parent`, named "DebugOverlay".
    static DebugPanelController& Build(ui::Node& parent, ScreenContext& context);

    void SwitchTrackEventShow();
    void SwitchFPSShow();
    void SwitchRamShow();

    // One event at the end of the list; the oldest goes once there are more than kMaxItems.
    void AddDebugText(std::string_view title, std::string_view text, int lines);

    void Update(float frameSeconds) override;

    // Oldest first.
    const std::deque<ui::NodeHandle>& RectItems() const { return _rectItems; }

    ui::NodeHandle content;
    ui::NodeHandle panelTrackEvent;
    ui::NodeHandle panelFPS;
    ui::NodeHandle panelRam;

private:
    struct Part {
        ui::NodeHandle panel;
        std::string_view key;
        bool shown = false;
    };

    void Switch(Part& part);
    void ShowParts();
    // Newest at the bottom, each older one above it.
    void StackItems();

    store::SettingsStore& _settings;
    std::function<ui::Node&(ui::Node& container)> _itemTemplate;
    Part _trackEvent;
    Part _fps;
    Part _ram;
    std::deque<ui::NodeHandle> _rectItems;
    app::Subscription _debugTexts;
};

}  // namespace hp::screens
