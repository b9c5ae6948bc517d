// CategoryItemController: one tab of the library's category bar — a pill with the category's name that
// lights up in the accent colour while its category's page is shown. A tap on a tab that is not selected
// passes the tab's index to the bar's owner; the selection fades in and out over 0.3 s. Owned by its node
// ("Tab"); main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/gfx/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens {

class CategoryItemController : public ui::Component {
public:
    static constexpr float kHeight = 56;
    // The tab is as wide as its name plus this.
    static constexpr float kTextPadding = 40;
    static constexpr float kSelectSeconds = 0.3f;

    CategoryItemController(ui::Node& node, ScreenContext& context, ui::Image& selectedImage, ui::Text& categoryName);

    // A tab as the last child of `parent`, its pivot on its left edge, not selected.
    static CategoryItemController& Build(ui::Node& parent, ScreenContext& context);

    // Names the tab and sizes it to the name.
    void SetData(int index, std::string nameText, std::function<void(int index)> onClick);
    void OnClick();
    void SetSelected(bool selected);

    bool Selected() const { return selected; }
    int Index() const { return index; }

    ui::Node& rectTransform;
    ui::Image& selectedImage;
    ui::Text& categoryName;
    gfx::Color normalColor = ui::theme::kText;
    gfx::Color selectedColor = ui::theme::kOnAccent;
    // The font of each state: bold or regular of the theme's one family.
    bool selectedFont = true;
    bool defaultFont = false;

private:
    ScreenContext& _context;
    bool selected = false;
    int index = 0;
    std::function<void(int index)> onClick;
    tween::Tween<gfx::Color> _fade;
    tween::Tween<gfx::Color> _tint;
};

}  // namespace hp::screens
