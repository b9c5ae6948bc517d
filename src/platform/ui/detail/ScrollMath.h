// The rubber band that resists pulling content past its edge. (Smoothing towards a target is
// tween::SmoothDamp.) A free function of plain numbers; any thread.
#pragma once

namespace hp::ui::detail {

// How far content that is pulled `overStretch` units past its edge actually follows: always less than
// the pull, approaching `viewSize` for very long pulls; signed like `overStretch`.
float RubberDelta(float overStretch, float viewSize);

}  // namespace hp::ui::detail
