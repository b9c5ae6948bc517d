#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <exception>

#include "platform/Assert.h"
#include "platform/log/Log.h"
#include "platform/tween/detail/SequenceAnimation.h"

namespace hp::tween {

Sequence TweenManager::CreateSequence() {
    auto animation = std::make_shared<detail::SequenceAnimation>();
    Sequence handle{std::weak_ptr<detail::Animation>(animation)};
    _starting.push_back(std::move(animation));
    return handle;
}

void TweenManager::Tick(float seconds) {
    HP_ASSERT(!_ticking,
              "TweenManager::Tick was called from a tween callback; tick once per frame from the frame loop");
    _ticking = true;
    // What was created since the last tick starts now, unless it joined a sequence meanwhile.
    for (auto& animation : _starting)
        if (animation->IsActive() && !animation->IsNested()) _running.push_back(std::move(animation));
    _starting.clear();
    // Callbacks add to _starting only, so this list keeps its size and order during the walk.
    for (auto& animation : _running) {
        try {
            animation->Advance(seconds);
        } catch (const std::exception& error) {
            log::Error("tween failed and was killed: {}", error.what());
            animation->Kill(false);
        } catch (...) {
            log::Error("tween failed with an unknown error and was killed");
            animation->Kill(false);
        }
    }
    std::erase_if(_running, [](const auto& animation) { return !animation->IsActive(); });
    _ticking = false;
}

std::size_t TweenManager::Count() const {
    auto alive = [](const auto& animation) { return animation->IsActive() && !animation->IsNested(); };
    return static_cast<std::size_t>(std::ranges::count_if(_running, alive) + std::ranges::count_if(_starting, alive));
}

}  // namespace hp::tween
