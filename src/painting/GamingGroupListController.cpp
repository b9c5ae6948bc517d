#include "painting/GamingGroupListController.h"

#include <algorithm>
#include <utility>

#include "platform/tween/Ease.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Theme.h"

namespace hp::painting {
namespace {

constexpr float kScrollSeconds = 1;
// Space before the first button and after the last.
constexpr float kPadding = ui::theme::Spacing(2);
// Space under the buttons, so that a raised one still fits in the strip.
constexpr float kBottomInset = ui::theme::Spacing(2);

bool Finished(const level::LevelGroupData& group) {
    return group.FillCount() == static_cast<std::int32_t>(group.Regions.Size());
}

float GetX(const ui::ScrollRect& scroll) { return scroll.ContentPosition().x; }
void SetX(ui::ScrollRect& scroll, float x) { scroll.SetContentPosition({x, scroll.ContentPosition().y}); }

}  // namespace

GamingGroupListController::GamingGroupListController(ui::Node& node) : Component(node) {
    node.AddComponent<ui::RectMask>();
    auto& scroll = node.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Vertical = false});
    ui::Node& content = node.AddChild("Content");
    content.SetAnchors({0, 0}, {0, 1});
    content.Pivot = {0, 0.5f};
    content.SizeDelta = {0, 0};
    scroll.SetContent(content);
    _scrollView = ui::Handle(scroll);
    _groupContent = content.Handle();
}

GamingGroupItemController* GamingGroupListController::AddItem(level::LevelGroupData& group) {
    if (Finished(group)) {
        _groupItems.emplace_back();
        return nullptr;
    }
    ui::Node& node = groupContent().AddChild("PaletteItem");
    node.SetAnchors({0, 0}, {0, 0});
    node.Pivot = {0, 0};
    node.AnchoredPosition = {0, kBottomInset};
    node.SizeDelta = {GamingGroupItemController::kSlotWidth, GamingGroupItemController::kButtonSize};
    auto& item = node.AddComponent<GamingGroupItemController>(_tweens);
    item.Init(group, [this](std::int32_t index) { OnSelectGroup(index); });
    item.SetNumberScale(_numberScale);
    _groupItems.emplace_back(item);
    return &item;
}

void GamingGroupListController::Init(const LevelGroups& levelGroups, std::function<void(std::int32_t)> onSelectGroup,
                                     const app::ConfigModel& configModel) {
    _onSelectGroup = std::move(onSelectGroup);
    _groupItems.clear();
    const bool autoSwitch = configModel.SettingAutoSwitchColor();
    _numberScale = configModel.NumberScale();
    int created = 0;
    for (const auto& group : levelGroups) {
        if (created == kInitialButtons) {
            _needDelayInit = true;
            break;
        }
        GamingGroupItemController* item = AddItem(*group);
        if (!item) continue;
        if (++created == 1 && autoSwitch) {
            _selectedIndex = group->Index;
            item->SetSelect(true);
            if (_onSelectGroup) _onSelectGroup(_selectedIndex);
        }
    }
    Layout();
}

void GamingGroupListController::DelayInit(const LevelGroups& levelGroups) {
    if (!_needDelayInit) return;
    _needDelayInit = false;
    for (std::size_t i = _groupItems.size(); i < levelGroups.size(); ++i) AddItem(*levelGroups[i]);
    Layout();
}

GamingGroupItemController* GamingGroupListController::ItemAt(std::int32_t index) const {
    if (index < 1 || index > static_cast<std::int32_t>(_groupItems.size())) return nullptr;
    return _groupItems[static_cast<std::size_t>(index - 1)].Get();
}

void GamingGroupListController::SetGroupFocus(std::int32_t index) {
    if (index != _selectedIndex) OnSelectGroup(index);
}

void GamingGroupListController::OnSelectGroup(std::int32_t index) {
    // A copy: the handler may replace itself.
    if (auto handler = _onSelectGroup) handler(index);
    if (auto* previous = ItemAt(_selectedIndex)) previous->SetSelect(false);
    GamingGroupItemController* item = ItemAt(index);
    if (item) item->SetSelect(true);
    _selectedIndex = index;
    if (item) ScrollTo(*item);
}

void GamingGroupListController::ScrollTo(const GamingGroupItemController& item) {
    Layout();
    const ui::Node& button = item.GetNode();
    const float p = button.AnchoredPosition.x;
    const float w = button.Size().x;
    const float c = groupContent().Size().x;
    const float d = GetNode().Size().x;
    const float e = p + w / 2 - d / 2;
    float target = -e;
    if (e < 0) {
        target = 0;
    } else if (d + e > c - w) {
        target = d - c;
    }
    scrollView().StopMovement();
    _scroll.Kill();
    _scroll =
        _tweens.To(ui::WeakRef(scrollView()), GetX, SetX, target, kScrollSeconds).SetEase(tween::Ease::InOutCubic);
}

void GamingGroupListController::RemoveSelectedItem() {
    if (auto* item = ItemAt(_selectedIndex)) item->RemoveThis();
}

void GamingGroupListController::TrySelectNewGroup(bool autoSwitch) {
    if (autoSwitch) SelectNewGroup();
}

void GamingGroupListController::SelectNewGroup() {
    const auto count = static_cast<std::int32_t>(_groupItems.size());
    auto available = [&](std::int32_t position) {
        const auto* item = _groupItems[static_cast<std::size_t>(position)].Get();
        return item && !item->isRemove();
    };
    std::int32_t found = -1;
    for (std::int32_t position = std::max(_selectedIndex, 0); position < count && found < 0; ++position)
        if (available(position)) found = position;
    for (std::int32_t position = std::min(_selectedIndex, count) - 1; position >= 0 && found < 0; --position)
        if (available(position)) found = position;
    if (found >= 0) OnSelectGroup(found + 1);
}

void GamingGroupListController::Layout() {
    float x = kPadding;
    for (const auto& handle : _groupItems) {
        GamingGroupItemController* item = handle.Get();
        if (!item || item->GetNode().IsDestroyed()) continue;
        ui::Node& node = item->GetNode();
        node.AnchoredPosition.x = x;
        node.SizeDelta.x = item->PreferredWidth();
        x += item->PreferredWidth();
    }
    // At least as wide as the strip, so that the scroll target of a short palette stays in bounds.
    groupContent().SizeDelta.x = std::max(x + kPadding, GetNode().Size().x);
}

void GamingGroupListController::Update(float frameSeconds) {
    _tweens.Tick(frameSeconds);
    Layout();
}

}  // namespace hp::painting
