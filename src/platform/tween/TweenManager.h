// TweenManager: creates and runs the game's tweens and sequences. Whoever runs the frame loop owns one
// and calls Tick once per frame with the frame's length; a paused application does not tick, so time in
// the background never moves an animation. Animations created during a tick start with the next one;
// any of them may be killed from any callback. Destroying the manager drops every animation without
// running callbacks. Main thread only.
//
// The value type comes from the getter, so a typed helper is one line:
//
//   Tween<float> DoFade(TweenManager& tweens, Fader& fader, float alpha, float seconds) {
//       return tweens.To(fader, fader.Lifetime(), &Fader::Alpha, &Fader::SetAlpha, alpha, seconds);
//   }
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/detail/Animation.h"
#include "platform/tween/detail/TweenAnimation.h"

namespace hp::tween {

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Animates what `get(target)` reads to `end` over `duration` seconds through `set(target, value)`
    // (functions or member pointers). The tween holds the target weakly and dies with it, without
    // calling the setter again.
    template <typename Target, typename Get, typename Set,
              typename T = std::remove_cvref_t<std::invoke_result_t<Get&, Target&>>>
    Tween<T> To(const std::weak_ptr<Target>& target, Get get, Set set, std::type_identity_t<T> end, float duration) {
        return Bind<T>(target.lock().get(), target, std::move(get), std::move(set), end, duration);
    }

    template <typename Target, typename Get, typename Set,
              typename T = std::remove_cvref_t<std::invoke_result_t<Get&, Target&>>>
    Tween<T> To(const std::shared_ptr<Target>& target, Get get, Set set, std::type_identity_t<T> end, float duration) {
        return Bind<T>(target.get(), target, std::move(get), std::move(set), end, duration);
    }

    // The same for a target whose lifetime is told by a separate token (a weak pointer that expires
    // when the target is freed): the tween touches `target` only while `lifetime` has not expired.
    template <typename Target, typename Get, typename Set,
              typename T = std::remove_cvref_t<std::invoke_result_t<Get&, Target&>>>
    Tween<T> To(Target& target, std::weak_ptr<const void> lifetime, Get get, Set set, std::type_identity_t<T> end,
                float duration) {
        return Bind<T>(&target, std::move(lifetime), std::move(get), std::move(set), end, duration);
    }

    // The same for a value without an owner to watch: the caller keeps what `get` and `set` touch alive
    // while the tween runs, or links the tween to its owner (SetLink).
    template <typename Get, typename Set, typename T = std::remove_cvref_t<std::invoke_result_t<Get&>>>
    Tween<T> To(Get get, Set set, std::type_identity_t<T> end, float duration) {
        static_assert(std::invocable<Set&, const T&>, "the setter takes a value of the type the getter answers");
        return Start(std::make_shared<detail::TweenAnimation<T>>(std::move(get), std::move(set), end, duration));
    }

    Sequence CreateSequence();

    void Tick(float seconds);

    // Animations alive at the top level; those inside a sequence count as part of it.
    std::size_t Count() const;

private:
    // The getter and setter reach the target through `raw`, which the tween uses only while it holds
    // `lifetime` (a null `raw` comes with an expired lifetime, so it is never used).
    template <typename T, typename Target, typename Get, typename Set>
    Tween<T> Bind(Target* raw, std::weak_ptr<const void> lifetime, Get get, Set set, const T& end, float duration) {
        static_assert(std::invocable<Set&, Target&, const T&>,
                      "the setter takes the target and a value of the type the getter answers");
        return Start(std::make_shared<detail::TweenAnimation<T>>(
            std::move(lifetime), [raw, get = std::move(get)] { return std::invoke(get, *raw); },
            [raw, set = std::move(set)](const T& value) { std::invoke(set, *raw, value); }, end, duration));
    }

    template <Tweenable T>
    Tween<T> Start(std::shared_ptr<detail::TweenAnimation<T>> animation) {
        Tween<T> handle{std::weak_ptr<detail::Animation>(animation)};
        _starting.push_back(std::move(animation));
        return handle;
    }

    std::vector<std::shared_ptr<detail::Animation>> _running;
    std::vector<std::shared_ptr<detail::Animation>> _starting;
    bool _ticking = false;
};

}  // namespace hp::tween
