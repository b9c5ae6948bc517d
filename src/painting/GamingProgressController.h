// GamingProgressController: the painting screen's level progress bar — a full-length track (its node)
// and a fill that grows from the left. The painting controller owns the node and sets the percentage
// after every fill. Main thread only.
#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Node.h"

namespace hp::painting {

class GamingProgressController : public ui::Component {
public:
    // Draws the track on its node and builds the fill ("Fill") as its child.
    explicit GamingProgressController(ui::Node& node);

    // Sizes the fill to `percent` of the track's current width, at the track's height.
    void SetValue(float percent);

    ui::Image& imageProgress() const { return *_imageProgress.Get(); }

private:
    ui::Handle<ui::Image> _imageProgress;
};

}  // namespace hp::painting
