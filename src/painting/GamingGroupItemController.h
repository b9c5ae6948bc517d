// GamingGroupItemController: one button of the colour palette — a disc in the group's colour with the
// group's number in bold, and a ring around it that fills as the group's regions are painted. The
// selected button stands raised; a finished group's button shrinks away and destroys itself. It builds
// its own children on its node ("PaletteItem"); the palette (GamingGroupListController) creates it, runs
// its tweens and lays it out from its preferred width. Main thread only.
//
// The node tree, for tools that tap a group by name:
//   PaletteItem        the slot in the strip, as wide as PreferredWidth(); fades as a whole
//     <Index>          the part that rises and shrinks (rectMove), clickable; named by the group's Index
//       Progress       the progress ring
//       Disc           the colour disc, with Border (a hairline for very light colours) and Number
#pragma once

#include <cstdint>
#include <functional>

#include "level/LevelGroupData.h"
#include "platform/gfx/Math.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"

namespace hp::painting {

class GamingGroupItemController : public ui::Component {
public:
    // Sizes in canvas units: the slot (a button and the gap to the next), the button with its ring,
    // the disc, the ring's width, and how far the selected button rises.
    static constexpr float kSlotWidth = 120;
    static constexpr float kButtonSize = 112;
    static constexpr float kDiscSize = 96;
    static constexpr float kRingWidth = 8;
    static constexpr float kRaisedY = 27;

    // `tweens` runs the button's animations and must outlive it (the palette owns both).
    GamingGroupItemController(ui::Node& node, tween::TweenManager& tweens);

    // Shows the group: its number, its colours and its progress; clicking calls `onClick` with the
    // group's Index. The group must outlive the button; it tells the button of every fill.
    void Init(level::LevelGroupData& levelGroupData, std::function<void(std::int32_t)> onClick);
    // The number at `scale` times its size (the larger-numbers setting).
    void SetNumberScale(float scale);

    // Raises (on) or lowers the button; ignored once its removal has started.
    void SetSelect(bool isOn);
    // Shrinks the button out of the strip, fades it, then destroys it. Once only.
    void RemoveThis();
    bool isRemove() const { return _isRemove; }

    std::int32_t index() const { return _index; }
    // The width the strip gives the slot; it follows the shrinking part during removal.
    float PreferredWidth() const { return _preferredWidth; }

    ui::Node& rectMove() const { return *_rectMove.Get(); }
    ui::Image& imageBg() const { return *_imageBg.Get(); }
    ui::Image& imageProgress() const { return *_imageProgress.Get(); }
    ui::Text& textIndex() const { return *_textIndex.Get(); }
    ui::CanvasGroup& canvasGroup() const { return *_canvasGroup.Get(); }

    // The number's colour on a disc of `color`: black or white, whichever contrasts more with it.
    static gfx::Color NumberTextColor(gfx::Color color);

    void OnDestroy() override;

private:
    void ShowProgress();

    tween::TweenManager& _tweens;
    ui::Handle<ui::Node> _rectMove;
    ui::Handle<ui::CanvasGroup> _canvasGroup;
    ui::Handle<ui::Button> _button;
    ui::Handle<ui::Image> _imageBg;
    ui::Handle<ui::Image> _border;
    ui::Handle<ui::Image> _imageProgress;
    ui::Handle<ui::Text> _textIndex;
    level::LevelGroupData* _myLevelGroupData = nullptr;
    std::int32_t _index = 0;
    bool _isRemove = false;
    float _preferredWidth = kSlotWidth;
    tween::Tween<float> _raise;
    tween::Tween<float> _fade;
    tween::Tween<float> _progress;
};

}  // namespace hp::painting
