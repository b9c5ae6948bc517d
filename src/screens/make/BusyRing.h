// BusyRing: the small sign that something is being made — an accent ring that sweeps round and round, on a
// white disc so it reads over any picture. Its canvas group fades it in and out; it sweeps while it is
// enabled. Main thread only.
#pragma once

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Component.h"
#include "platform/ui/Image.h"

namespace hp::screens {

class BusyRing : public ui::Component {
public:
    static constexpr float kSize = 96;
    static constexpr float kSweepSeconds = 0.9f;

    BusyRing(ui::Node& node, tween::TweenManager& tweens, ui::Image& sweep);
    void OnEnable() override;
    void OnDisable() override;

private:
    tween::TweenManager& _tweens;
    ui::Image& _sweep;
    tween::Sequence _animation;
};

// A ring centred in `parent`, faded out; answers its canvas group.
ui::CanvasGroup& BuildBusyRing(ui::Node& parent, tween::TweenManager& tweens);

}  // namespace hp::screens
