// GamingGroupListController: the colour palette at the bottom of the painting screen — a horizontal
// strip of buttons, one per colour group that still has unfilled regions, in group order. It selects a
// group (raising its button and scrolling it into the middle of the strip), removes a finished group's
// button and moves on to the next unfinished group. The strip is its node: the component makes it a
// clipped, horizontally scrolling area and builds its content and buttons; the painting controller owns
// the node and passes the groups and its group-selected handler. Main thread only.
//
//   auto& palette = bar.AddChild("Palette").AddComponent<GamingGroupListController>();
//   palette.Init(model.LevelGroups, [this](std::int32_t index) { OnGameViewPlanItemFocused(index); }, config);
//   ...
//   palette.DelayInit(model.LevelGroups);  // the buttons after the first ten
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/ConfigModel.h"
#include "level/LevelGroupData.h"
#include "painting/GamingGroupItemController.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/ScrollRect.h"

namespace hp::painting {

class GamingGroupListController : public ui::Component {
public:
    using LevelGroups = std::vector<std::unique_ptr<level::LevelGroupData>>;

    // The strip's height that leaves room for a raised button; the buttons sit along its bottom.
    static constexpr float kStripHeight = 176;
    // Buttons made at once; the rest wait for DelayInit, so that the screen opens sooner.
    static constexpr int kInitialButtons = 10;

    explicit GamingGroupListController(ui::Node& node);

    // Builds the first buttons; with automatic colour switching on, selects the first unfinished group
    // and tells `onSelectGroup`. The groups must outlive the palette.
    void Init(const LevelGroups& levelGroups, std::function<void(std::int32_t)> onSelectGroup,
              const app::ConfigModel& configModel);
    // Builds the buttons Init left out, without selecting anything.
    void DelayInit(const LevelGroups& levelGroups);

    // Selects the group with `index` unless it is already selected.
    void SetGroupFocus(std::int32_t index);
    // Tells the handler first, then raises the group's button, lowers the previous one and scrolls the
    // strip to the new one. For button clicks and selections made elsewhere (hint, long press).
    void OnSelectGroup(std::int32_t index);
    // Starts removing the selected group's button; the selection stays on it.
    void RemoveSelectedItem();
    // With `autoSwitch`, SelectNewGroup.
    void TrySelectNewGroup(bool autoSwitch);
    // Selects the nearest button after the selected one whose removal has not started, else the nearest
    // before it; with none left, nothing.
    void SelectNewGroup();

    // The Index of the selected group; -1 before any selection.
    std::int32_t selectedIndex() const { return _selectedIndex; }
    // Element i holds the button of the group with Index i + 1, or none for a finished group (and,
    // once a removed button is destroyed, none for it).
    const std::vector<ui::Handle<GamingGroupItemController>>& groupItems() const { return _groupItems; }
    ui::ScrollRect& scrollView() const { return *_scrollView.Get(); }
    ui::Node& groupContent() const { return *_groupContent.Get(); }

    // Runs the palette's animations, then lays the buttons out left to right.
    void Update(float frameSeconds) override;

private:
    // Adds the group's button and answers it, or adds none for a finished group and answers null.
    GamingGroupItemController* AddItem(level::LevelGroupData& group);
    GamingGroupItemController* ItemAt(std::int32_t index) const;
    void Layout();
    void ScrollTo(const GamingGroupItemController& item);

    tween::TweenManager _tweens;
    ui::Handle<ui::ScrollRect> _scrollView;
    ui::Handle<ui::Node> _groupContent;
    std::vector<ui::Handle<GamingGroupItemController>> _groupItems;
    std::function<void(std::int32_t)> _onSelectGroup;
    std::int32_t _selectedIndex = -1;
    bool _needDelayInit = false;
    float _numberScale = 1;
    tween::Tween<float> _scroll;
};

}  // namespace hp::painting
