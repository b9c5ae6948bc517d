// NavigationButtonController: one tab of the bottom navigation bar — an icon over a label, a selection
// marker behind the icon, and the button that takes the tap. Selecting it moves the icon's and the
// label's colour to the selected colour and fades the marker in over the bar's animation time; when the
// fade ends the label turns bold (if the bar says so). Owned by its tab's node; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Text.h"

namespace hp::screens {

class NavigationButtonController : public ui::Component {
public:
    // The tab's parts, made by Build.
    NavigationButtonController(ui::Node& node, tween::TweenManager& tweens, ui::Button& button, ui::Text& textButton,
                               ui::Text& icon, ui::CanvasGroup& imageSelected);

    // Builds a tab named `name` in `bar`'s row with an icon glyph and a label, and answers its controller.
    static NavigationButtonController& Build(ui::Node& bar, std::string name, std::string_view glyph, std::string label,
                                             tween::TweenManager& tweens);

    // Takes the bar's look and shows the tab as not selected, at once.
    void SetTextConfig(gfx::Color colorNormal, gfx::Color colorSelected, bool boldSelected, float animationTime);
    void Select(bool isSelected, bool immediate);

    ui::Button& Button() const { return *button.Get(); }
    ui::Text& Label() const { return *textButton.Get(); }
    float MarkerAlpha() const { return imageSelected.Get()->Alpha(); }

    ui::Handle<ui::Button> button;
    ui::Handle<ui::Text> textButton;
    ui::Handle<ui::Text> icon;
    ui::Handle<ui::CanvasGroup> imageSelected;

private:
    tween::TweenManager& _tweens;
    gfx::Color _colorNormal;
    gfx::Color _colorSelected;
    bool _boldSelected = false;
    float _animationTime = 0.3f;
    tween::Sequence _animation;
};

}  // namespace hp::screens
