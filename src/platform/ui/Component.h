// Component: a piece of behaviour or drawing attached to a Node (an Image, a Button, a scroll area, a page
// controller). The node owns its components, creates them with Node::AddComponent and frees them with
// itself; a component lives exactly as long as its node. Main thread only.
//
// Callbacks, in the order a component sees them:
//   constructor         at AddComponent, with the node (and any arguments after it);
//   OnEnable            when it becomes enabled in an active hierarchy (right after construction if so);
//   Update              once per frame of the canvas while enabled and active;
//   OnDisable           when it stops being enabled and active (deactivation, destruction);
//   OnDestroy           at the end of the frame in which its node was destroyed, before it is freed.
#pragma once

#include <memory>

#include "platform/ui/Handle.h"

namespace hp::ui {

class Node;

class Component {
public:
    // What the canvas looks for on every node of every frame, told by a tag rather than a dynamic_cast.
    enum class Role { Other, Graphic, CanvasGroup, RectMask };

    explicit Component(Node& node, Role role = Role::Other) : _node(&node), _role(role) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *_node; }
    Role GetRole() const { return _role; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(float /*frameSeconds*/) {}
    virtual void OnDestroy() {}

    // The lifetime of the node, which is this component's too (see Handle).
    std::weak_ptr<Node> Lifetime() const;

private:
    friend class Node;

    // Calls OnEnable or OnDisable when the component's effective state changed.
    void Refresh();

    Node* _node;
    Role _role;
    bool _enabled = true;
    bool _live = false;  // the state OnEnable/OnDisable last reported
};

}  // namespace hp::ui
