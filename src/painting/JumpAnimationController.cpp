#include "painting/JumpAnimationController.h"

#include <cmath>

namespace hp::painting {
namespace {

constexpr float kHeight = 5;
constexpr float kPace = 10;  // radians per second

}  // namespace

void JumpAnimationController::Update(float frameSeconds) {
    _timer += frameSeconds;
    GetNode().AnchoredPosition.y = _restY + kHeight * std::sin(kPace * _timer);
}

}  // namespace hp::painting
