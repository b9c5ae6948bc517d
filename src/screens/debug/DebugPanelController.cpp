/*
 * Builds the debug overlay and keeps its three panels and its event list up to date. Build makes
 * the nodes and passes them to the constructor, which reads the stored switches and listens for
 * debug texts on the bus. A panel's visibility is worked out in one place, ShowParts, from the
 * debug mode and the part's own switch; the constructor, each switch and each frame call it. An
 * arriving event becomes an item at the bottom of the list, and the whole list is then stacked
 * anew.
 */
#include "screens/debug/DebugPanelController.h"

#include <string>
#include <utility>

#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "screens/debug/DebugFpsController.h"
#include "screens/debug/DebugRamController.h"
#include "screens/debug/DebugTexts.h"
#include "screens/shell/Layout.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

// A dark translucent panel, so that its white text reads over any page.
constexpr gfx::Color kPanelColor{0, 0, 0, 0.6f};
constexpr float kPadding = theme::Spacing(2);
constexpr float kDescender = 4;
// The descender's depth is part of the gap, because an item's background reaches that far below
// the item itself.
constexpr float kItemGap = theme::Spacing(1) + kDescender;
// An item is as high as its lines at 20 units each and a title line of 25: type that fits those lines.
constexpr float kItemTextSize = 14;
constexpr float kEventListWidth = 360;
constexpr float kReadoutTextSize = 18;
constexpr float kReadoutLineHeight = 25;
constexpr float kReadoutWidth = 240;
// Three lines for the three that FpsReadoutText makes, and four below for RamReadoutText; a line
// added to either text needs its panel raised as well.
constexpr float kFpsHeight = 3 * kReadoutLineHeight + 2 * kPadding;
constexpr float kRamHeight = 4 * kReadoutLineHeight + 2 * kPadding;
// Below the pages' headers, and above their bottom bars (the navigation, the palette).
constexpr float kTop = 120;
constexpr float kListBottom = 320;

// The anchor serves as the pivot too: {1, 1} pins the panel's top right corner to its parent's, so
// negative positions move it left and down.
ui::Node& Panel(ui::Node& parent, std::string name, gfx::Vector2 anchor, gfx::Vector2 position, gfx::Vector2 size) {
    ui::Node& panel = parent.AddChild(std::move(name));
    panel.SetAnchors(anchor, anchor);
    panel.Pivot = anchor;
    panel.AnchoredPosition = position;
    panel.SizeDelta = size;
    Fill(panel, kPanelColor, theme::kRadiusButton).SetRaycastTarget(false);
    return panel;
}

ui::Text& PanelText(ui::Node& panel) {
    ui::Node& node = Stretched(panel, "Text");
    node.SetOffsetMin({kPadding, kPadding});
    node.SetOffsetMax({-kPadding, -kPadding});
    auto& text = Label(node, "", kReadoutTextSize, theme::kOnAccent, false, ui::TextAnchor::UpperLeft);
    text.SetRichText(false);
    return text;
}

}  // namespace

// The parts copy their handles from the panel fields, which are declared before them and so are
// already set when the parts are initialised.
DebugPanelController::DebugPanelController(ui::Node& node, ScreenContext& context, Parts parts)
    : Component(node),
      content(parts.content.Handle()),
      panelTrackEvent(parts.panelTrackEvent.Handle()),
      panelFPS(parts.panelFPS.Handle()),
      panelRam(parts.panelRam.Handle()),
      _settings(*context.Bus.Services().settings),
      _itemTemplate(std::move(parts.itemTemplate)),
      _trackEvent{panelTrackEvent, kTrackEventShowKey},
      _fps{panelFPS, kFpsShowKey},
      _ram{panelRam, kRamShowKey} {
    // Only a stored 1 shows a part; with nothing stored the default 0 leaves it hidden.
    for (Part* part : {&_trackEvent, &_fps, &_ram}) part->shown = _settings.GetInt(part->key, 0) == 1;
    ShowParts();
    _debugTexts = context.Bus.RegisterEvent<app::ComEventDebugText>(
        [this](const app::ComEventDebugText& event) { AddDebugText(event.Title, event.Text, event.Lines); });
}

DebugPanelController& DebugPanelController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& overlay = Stretched(parent, "DebugOverlay");
    auto& group = overlay.AddComponent<ui::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    ui::Node& safe = Stretched(overlay, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);

    ui::Node& events = safe.AddChild("PanelTrackEvent");
    events.SetAnchors({0, 0}, {0, 1});
    events.Pivot = {0, 1};
    events.AnchoredPosition = {kPadding, -kTop};
    // The anchors span the parent's height, so this height is a difference from it: a safe area
    // 1000 high gives 1000 - (120 + 320) = 560, from 120 below the top to 320 above the bottom.
    events.SizeDelta = {kEventListWidth, -(kTop + kListBottom)};
    // Items stack upward from the bottom whatever their total height, so those that pass the
    // panel's top have to be clipped.
    events.AddComponent<ui::RectMask>();
    ui::Node& list = Stretched(events, "Content");

    ui::Node& fps = Panel(safe, "PanelFps", {1, 1}, {-kPadding, -kTop}, {kReadoutWidth, kFpsHeight});
    fps.AddComponent<DebugFpsController>(PanelText(fps));
    // The place under the frame-rate panel is fixed, so this panel does not move up when the other
    // is hidden.
    ui::Node& ram =
        Panel(safe, "PanelRam", {1, 1}, {-kPadding, -(kTop + kFpsHeight + kItemGap)}, {kReadoutWidth, kRamHeight});
    ram.AddComponent<DebugRamController>(context.Bus, PanelText(ram));

    return overlay.AddComponent<DebugPanelController>(
        context, Parts{.content = list,
                       .panelTrackEvent = events,
                       .panelFPS = fps,
                       .panelRam = ram,
                       .itemTemplate = [](ui::Node& container) -> ui::Node& {
                           ui::Node& item = container.AddChild("Item");
                           // Anchored along the container's bottom with the pivot at its own lower
                           // edge, so the item's position is the height of that edge, which
                           // StackItems counts upward.
                           item.SetAnchors({0, 0}, {1, 0});
                           item.Pivot = {0.5f, 0};
                           // A little below the item, where the last line's descenders reach.
                           ui::Node& background = Stretched(item, "Background");
                           background.SetOffsetMin({0, -kDescender});
                           Fill(background, kPanelColor, theme::kRadiusButton).SetRaycastTarget(false);
                           ui::Node& textNode = Stretched(item, "Text");
                           textNode.SetOffsetMin({kPadding, 0});
                           textNode.SetOffsetMax({-kPadding, 0});
                           Label(textNode, "", kItemTextSize, theme::kOnAccent, false, ui::TextAnchor::UpperLeft);
                           return item;
                       }});
}

void DebugPanelController::SwitchTrackEventShow() { Switch(_trackEvent); }
void DebugPanelController::SwitchFPSShow() { Switch(_fps); }
void DebugPanelController::SwitchRamShow() { Switch(_ram); }

// Stores the new state at once. Outside debug mode the switch still flips and is stored, but the
// panel stays hidden until the mode is on.
void DebugPanelController::Switch(Part& part) {
    part.shown = !part.shown;
    _settings.SetInt(part.key, part.shown ? 1 : 0);
    ShowParts();
}

void DebugPanelController::ShowParts() {
    // Debug mode may be switched on in the settings dialog at any time, so it is asked every frame.
    const bool debugMode = app::AppModel::DebugMode();
    // A panel is touched only when its state differs from the wanted one, as this runs every
    // frame.
    for (Part* part : {&_trackEvent, &_fps, &_ram})
        if (ui::Node* panel = part->panel.Get(); panel && panel->ActiveSelf() != (debugMode && part->shown))
            panel->SetActive(debugMode && part->shown);
}

// Runs on the overlay's node, which ShowParts leaves active, so hidden panels can come back.
void DebugPanelController::Update(float /*frameSeconds*/) { ShowParts(); }

void DebugPanelController::AddDebugText(std::string_view title, std::string_view text, int lines) {
    ui::Node* container = content.Get();
    if (!container) return;
    ui::Node& item = _itemTemplate(*container);
    // The anchors give the width, so only the height is set; it rests on the line count sent with
    // the event, not on the text measured.
    item.SizeDelta = {0, debug::EventItemHeight(lines)};
    if (auto* label = item.FindByName("Text")->GetComponent<ui::Text>())
        label->SetText(debug::EventItemText(title, text));
    _rectItems.push_back(item.Handle());
    // The entry is removed even if its node is already gone, so the loop ends; the 21st item
    // pushes out the first.
    while (_rectItems.size() > kMaxItems) {
        if (ui::Node* oldest = _rectItems.front().Get()) oldest->Destroy();
        _rectItems.pop_front();
    }
    StackItems();
}

void DebugPanelController::StackItems() {
    // Starts one descender up, to keep the newest item's background inside the container. With
    // one-line items, 45 high, the newest sits at 4 and the one before it at 4 + 45 + kItemGap.
    float bottom = kDescender;
    for (auto it = _rectItems.rbegin(); it != _rectItems.rend(); ++it) {
        ui::Node* item = it->Get();
        if (!item) continue;
        item->AnchoredPosition = {0, bottom};
        bottom += item->SizeDelta.y + kItemGap;
    }
}

}  // namespace hp::screens
