// SettingOptionController: one highlight-style option of the settings dialog — a preview of the pattern
// that marks the regions of the selected colour, framed by a ring while the option is selected. A tap runs
// the dialog's action with the option's index. Owned by the option's node; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Math.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"

namespace hp::screens {

class SettingOptionController : public ui::Component {
public:
    static constexpr float kSize = 128;

    SettingOptionController(ui::Node& node, ui::Button& button, ui::Node& imageSelected, ui::Image& imagePreview);

    // An option named `name` in `container`, centred on `x` units from the container's centre.
    static SettingOptionController& Build(ui::Node& container, std::string name, float x);

    // Shows the pattern `texture` (an empty swatch without one) and binds the tap.
    void Init(std::int32_t index, std::shared_ptr<const gfx::Texture> texture,
              std::function<void(std::int32_t)> actionOnClick);
    void SetSelected(bool isSelected);

    std::int32_t Index() const { return _indexOption; }
    bool IsSelected() const;

    ui::Handle<ui::Button> button;
    ui::NodeHandle imageSelected;
    ui::Handle<ui::Image> imagePreview;

private:
    std::int32_t _indexOption = 0;
    std::function<void(std::int32_t)> _actionOnClick;
};

}  // namespace hp::screens
