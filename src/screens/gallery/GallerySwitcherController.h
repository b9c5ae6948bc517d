// GallerySwitcherController: one tab of the My works switcher ("in progress", "completed") — a pill whose
// highlight fades in and whose label takes the selected colour and the bold face when the tab is chosen.
// The gallery page gives both tabs its colours and click actions. Owned by its node; main thread only.
//
//   tab.Init(colorNormal, colorSelected, [this] { OnInProgressClick(); }, true);
//   tab.Select(false);
#pragma once

#include <functional>
#include <string>

#include "platform/gfx/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Node.h"
#include "platform/ui/Text.h"

namespace hp::screens {

class GallerySwitcherController : public ui::Component {
public:
    static constexpr float kSelectSeconds = 0.2f;

    GallerySwitcherController(ui::Node& node, tween::TweenManager& tweens, ui::Button& button,
                              ui::CanvasGroup& imageSelected, ui::Text& textName);

    // A tab named `name` labelled `label`, as the last child of `parent`; the caller places it.
    static GallerySwitcherController& Build(ui::Node& parent, tween::TweenManager& tweens, std::string name,
                                            std::string label);

    // Shows the tab selected or not at once, and binds its tap.
    void Init(gfx::Color colorNormal, gfx::Color colorSelected, std::function<void()> onClick, bool defaultSelected);
    // The highlight and the label's colour move over kSelectSeconds; the face changes at once.
    void Select(bool isSelected);
    bool Selected() const { return _selected; }

    ui::Button& button;
    ui::CanvasGroup& imageSelected;
    ui::Text& textName;
    bool selectedFont = true;
    bool defaultFont = false;
    gfx::Color colorNormal;
    gfx::Color colorSelected;

private:
    tween::TweenManager& _tweens;
    tween::Sequence _animation;
    bool _selected = false;
};

}  // namespace hp::screens
