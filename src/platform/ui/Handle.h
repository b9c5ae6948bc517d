// Handle<T>: a weak reference to a node or a component, for callbacks, tweens and anything else that may
// outlive its target. Get() answers null once the target's node has been freed (at the end of the frame
// in which it was destroyed). Main thread only, like the nodes.
//
//   ui::NodeHandle page = node.Handle();
//   loop.Delay(500ms) ... if (ui::Node* alive = page.Get()) alive->SetActive(true);
#pragma once

#include <memory>

namespace hp::ui {

class Node;

template <typename T>
class Handle {
public:
    Handle() = default;
    // T is a Node or a Component; either names the lifetime of its node with Lifetime().
    explicit Handle(T& object) : _life(object.Lifetime()), _object(&object) {}
    explicit Handle(T* object) {
        if (object) *this = Handle(*object);
    }

    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

private:
    std::weak_ptr<const void> _life;
    T* _object = nullptr;
};

using NodeHandle = Handle<Node>;

}  // namespace hp::ui
