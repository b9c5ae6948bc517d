// How an animation repeats: each loop starts again from the beginning (Restart) or plays back the way it
// came (Yoyo). kEndless as a loop count repeats until the animation is killed or its target goes away.
#pragma once

namespace hp::tween {

enum class LoopType { Restart, Yoyo };

inline constexpr int kEndless = -1;

}  // namespace hp::tween
