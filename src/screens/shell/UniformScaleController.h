// UniformScaleController: keeps a picture of a designed size (a banner) in proportion when its node is
// stretched to another width. At its start the node takes the height that keeps the designed aspect, is
// moved down by part of the height it gained, and the image's rounded corners scale with the width as a
// sliced sprite's borders would. Owned by the image's node; main thread only.
#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"

namespace hp::screens {

class UniformScaleController : public ui::Component {
public:
    UniformScaleController(ui::Node& node, float widthBase, float heightBase);

    // Run once the node has its width (the first frame it is updated).
    void Apply();
    void Update(float frameSeconds) override;

    const float heightBase;
    const float widthBase;

private:
    ui::Handle<ui::Image> _image;
    float _designedRadius = 0;
    bool _applied = false;
};

}  // namespace hp::screens
