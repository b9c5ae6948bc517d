// Ease: the easing curves of the game's animations, as pure functions of progress. Evaluate maps a
// progress t in 0..1 to an eased progress that starts at 0 and ends at 1; In curves start slowly, Out
// curves end slowly, InOut curves do both. Stateless; any thread.
//
//   float eased = Evaluate(Ease::OutQuart, 0.5f);  // 0.9375
#pragma once

namespace hp::tween {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InBounce,
    OutBounce,
    InOutBounce,
};

float Evaluate(Ease ease, float t);

}  // namespace hp::tween
