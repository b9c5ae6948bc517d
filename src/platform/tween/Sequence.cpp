#include "platform/tween/Sequence.h"

#include "platform/tween/detail/SequenceAnimation.h"

namespace hp::tween {
namespace {

std::shared_ptr<detail::SequenceAnimation> AsSequence(std::shared_ptr<detail::Animation> animation) {
    return std::static_pointer_cast<detail::SequenceAnimation>(std::move(animation));
}

}  // namespace

Sequence& Sequence::Append(const Handle& animation) {
    auto sequence = AsSequence(Live());
    if (auto item = animation.Live(); sequence && item) sequence->Insert(sequence->End(), std::move(item));
    return *this;
}

Sequence& Sequence::Join(const Handle& animation) {
    auto sequence = AsSequence(Live());
    if (auto item = animation.Live(); sequence && item) sequence->Insert(sequence->LastStart(), std::move(item));
    return *this;
}

Sequence& Sequence::Insert(float at, const Handle& animation) {
    auto sequence = AsSequence(Live());
    if (auto item = animation.Live(); sequence && item) sequence->Insert(at, std::move(item));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto sequence = AsSequence(Live())) sequence->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto sequence = AsSequence(Live())) sequence->InsertCallback(sequence->End(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto sequence = AsSequence(Live())) sequence->InsertCallback(at, std::move(callback));
    return *this;
}

}  // namespace hp::tween
