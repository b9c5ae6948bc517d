// detail::SequenceAnimation: a timeline of nested animations and callbacks, each placed at a start time.
// A playhead moves over the timeline; each nested animation is shown at its own local time, in start
// order going forwards and in reverse order going backwards, so that one that follows another reads its
// start value after the first has ended. Callbacks run when the playhead passes them going forwards.
// Owns its nested animations; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/detail/Animation.h"

namespace hp::tween::detail {

class SequenceAnimation final : public Animation {
public:
    SequenceAnimation() = default;

    // Start time of the item added last (Join places the next one there) and the end of the timeline.
    double LastStart() const noexcept { return _lastStart; }
    double End() const noexcept { return _duration; }

    void Insert(double at, std::shared_ptr<Animation> animation);
    void InsertCallback(double at, std::function<void()> callback);
    void AppendInterval(double seconds);

private:
    static constexpr double kNotReached = -1;

    struct Item {
        double start = 0;
        std::shared_ptr<Animation> animation;
        std::function<void()> callback;
        // The local time the animation was last shown at, or kNotReached.
        double shown = kNotReached;
    };

    double LoopDuration() const override { return _duration; }
    void Render(double time) override;
    void OnDeath() override;

    void Place(Item item);
    void MoveHead(double to);
    void PlayForward(double to);
    void PlayBackward(double to);
    void Rewind();

    std::vector<Item> _items;  // by start time; equal starts in the order they were added
    double _duration = 0;
    double _lastStart = 0;
    long long _loop = -1;        // the loop the playhead is in; -1 before the first
    double _head = kNotReached;  // the playhead in timeline seconds
};

}  // namespace hp::tween::detail
