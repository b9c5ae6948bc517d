#include "platform/tween/detail/SequenceAnimation.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "platform/Assert.h"

namespace hp::tween::detail {

void SequenceAnimation::Place(Item item) {
    HP_ASSERT(!HasStarted(), "a sequence is built when it is created, before the tween manager first ticks it");
    HP_ASSERT(item.start >= 0, "a sequence's items start at zero seconds or later");
    auto at = std::ranges::upper_bound(_items, item.start, {}, &Item::start);
    _lastStart = item.start;
    _items.insert(at, std::move(item));
}

void SequenceAnimation::Insert(double at, std::shared_ptr<Animation> animation) {
    HP_ASSERT(animation.get() != this, "a sequence cannot contain itself");
    HP_ASSERT(!animation->HasStarted(),
              "only a tween or sequence that has not run yet can join a sequence; add it "
              "in the frame that creates it");
    HP_ASSERT(!animation->IsNested(), "a tween or sequence belongs to one sequence only");
    HP_ASSERT(std::isfinite(animation->Length()), "an endless tween cannot be part of a sequence; loop the sequence");
    animation->MarkNested();
    _duration = std::max(_duration, at + animation->Length());
    Place({.start = at, .animation = std::move(animation), .callback = {}, .shown = kNotReached});
}

void SequenceAnimation::InsertCallback(double at, std::function<void()> callback) {
    _duration = std::max(_duration, at);
    Place({.start = at, .animation = nullptr, .callback = std::move(callback), .shown = kNotReached});
}

void SequenceAnimation::AppendInterval(double seconds) {
    HP_ASSERT(!HasStarted(), "a sequence is built when it is created, before the tween manager first ticks it");
    HP_ASSERT(seconds >= 0, "an interval is zero or more seconds");
    _lastStart = _duration;
    _duration += seconds;
}

void SequenceAnimation::Render(double time) {
    if (time < Delay()) {
        Rewind();
        _loop = -1;
        return;
    }
    LoopPoint point = PointAt(time - Delay());
    if (point.loop < _loop) {
        Rewind();
        _loop = -1;
    }
    // Every loop boundary between the old playhead and the new one is played through, so that nothing
    // placed in between is skipped.
    while (_loop < point.loop) {
        if (_loop >= 0) {
            bool backward = Loops() == LoopType::Yoyo && _loop % 2 == 1;
            MoveHead(backward ? 0 : _duration);
            if (!IsActive()) return;
        }
        ++_loop;
        if (_loop > 0 && Loops() == LoopType::Restart) {
            Rewind();
            if (!IsActive()) return;
        }
    }
    MoveHead(_duration * (point.backward ? 1 - point.progress : point.progress));
}

void SequenceAnimation::MoveHead(double to) {
    if (to >= _head) {
        PlayForward(to);
    } else {
        PlayBackward(to);
    }
}

// The playhead is moved before each item runs, and each item's shown time before it is shown, so that a
// callback that completes the sequence from inside this walk does not run anything twice.
void SequenceAnimation::PlayForward(double to) {
    for (auto& item : _items) {
        if (item.start > to) break;
        if (item.callback) {
            if (item.start <= _head) continue;
            _head = item.start;
            auto callback = item.callback;
            RunCallback(callback, "sequence callback");
        } else {
            double length = item.animation->Length();
            double local = std::min(to - item.start, length);
            if (local == item.shown) continue;
            bool reachesEnd = local >= length && item.shown < length;
            item.shown = local;
            item.animation->Goto(local);
            if (reachesEnd) item.animation->NotifyComplete();
        }
        if (!IsActive()) return;
    }
    _head = to;
}

void SequenceAnimation::PlayBackward(double to) {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        Item& item = *it;
        if (item.callback || item.shown == kNotReached) continue;
        double local = std::clamp(to - item.start, 0.0, item.animation->Length());
        if (local == item.shown) continue;
        item.shown = local;
        item.animation->Goto(local);
        if (!IsActive()) return;
    }
    _head = to;
}

// Back to the state before the first loop: what has been shown goes back to its start, last first.
void SequenceAnimation::Rewind() {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        Item& item = *it;
        if (item.callback || item.shown == kNotReached) continue;
        item.shown = kNotReached;
        item.animation->Goto(0);
        if (!IsActive()) return;
    }
    _head = kNotReached;
}

void SequenceAnimation::OnDeath() {
    for (auto& item : _items)
        if (item.animation) item.animation->Kill(false);
}

}  // namespace hp::tween::detail
