// Node: one element of a UI tree — a name, a rect transform, an active flag, components and children,
// which it owns. Children draw after (over) their parent, in child order, so the last child is on top.
// The tree hangs from a Canvas, whose root node spans the canvas; a node outside a canvas tree can be
// built and then attached. Main thread only.
//
// Rect transform: the node's rect is placed in its parent's rect by anchors (fractions of the parent's
// rect), a pivot (a fraction of its own rect), the pivot's offset from the anchors' reference point and
// the size beyond the anchors' span, then scaled about the pivot:
//   size     = parentSize × (AnchorMax − AnchorMin) + SizeDelta
//   pivot at = parentMin + parentSize × lerp(AnchorMin, AnchorMax, Pivot) + AnchoredPosition
// "Local" points are in the node's own units with the pivot at the origin; "canvas" points are canvas
// units of the tree's canvas (origin at its lower left); "screen" points are pixels (origin lower left).
// Positions are computed from the fields when asked, so they are right at any moment.
//
// Destroy is deferred: the node leaves drawing and input at once (it counts as inactive) but stays in
// memory, with its components, until the canvas ends the frame, so that a button's callback may destroy
// its own page.
//
//   ui::Node& title = page.AddChild("Title");
//   title.SetAnchors({0, 1}, {1, 1});  // a band along the top
//   title.Pivot = {0.5f, 1};
//   title.SizeDelta = {0, 88};
//   title.AddComponent<ui::Text>("Library");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Assert.h"
#include "platform/gfx/Math.h"
#include "platform/ui/Component.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Handle.h"

namespace hp::ui {

class Canvas;

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Rect transform. A new node sits at its parent's centre, 100 × 100.
    gfx::Vector2 AnchorMin{0.5f, 0.5f};
    gfx::Vector2 AnchorMax{0.5f, 0.5f};
    gfx::Vector2 Pivot{0.5f, 0.5f};
    gfx::Vector2 AnchoredPosition;
    gfx::Vector2 SizeDelta{100, 100};
    gfx::Vector2 LocalScale{1, 1};

    void SetAnchors(gfx::Vector2 min, gfx::Vector2 max) {
        AnchorMin = min;
        AnchorMax = max;
    }
    // Anchors on the parent's corners with no offsets: the node covers its parent exactly.
    void Stretch();
    // The lower-left and upper-right corners' offsets from their anchors, as one may set them instead of
    // the anchored position and size.
    gfx::Vector2 OffsetMin() const;
    gfx::Vector2 OffsetMax() const;
    void SetOffsetMin(gfx::Vector2 offset);
    void SetOffsetMax(gfx::Vector2 offset);

    // The rect in local units (pivot at the origin), and its size.
    Rect LocalRect() const;
    gfx::Vector2 Size() const { return LocalRect().Size(); }
    // Local units onto the parent's local units.
    Transform2 LocalToParent() const;
    // Local units onto canvas units (through every ancestor).
    Transform2 LocalToCanvas() const;
    gfx::Vector2 LocalToCanvasPoint(gfx::Vector2 local) const { return LocalToCanvas().Apply(local); }
    gfx::Vector2 CanvasToLocalPoint(gfx::Vector2 canvas) const { return LocalToCanvas().ApplyInverse(canvas); }
    Rect CanvasRect() const { return LocalToCanvas().Apply(LocalRect()); }
    // Screen pixels; outside a canvas the canvas scale is 1.
    gfx::Vector2 ScreenToLocalPoint(gfx::Vector2 pixels) const;
    gfx::Vector2 LocalToScreenPoint(gfx::Vector2 local) const;
    bool ContainsScreenPoint(gfx::Vector2 pixels) const { return LocalRect().Contains(ScreenToLocalPoint(pixels)); }

    // Names and the tree.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Node* Parent() const { return _parent; }
    Node& Root();
    // The canvas whose tree holds this node, or null.
    Canvas* GetCanvas() const;
    bool IsDescendantOf(const Node& ancestor) const;

    // A new child, last (on top of its siblings).
    Node& AddChild(std::string name);
    // Takes a node that has no parent (one built apart, or Detach'ed), as the last child.
    Node& AddChild(std::unique_ptr<Node> child);
    // Moves this node to be the last child of `parent`, keeping its rect transform fields.
    void SetParent(Node& parent);
    // Takes this node out of its parent and hands it over; a root cannot be detached.
    std::unique_ptr<Node> Detach();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node& Child(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // The node at a '/'-separated path of child names below this node ("Header/Title"), or null.
    Node* Find(std::string_view path) const;
    // The first node of that name in this subtree, depth first, this node included; or null.
    Node* FindByName(std::string_view name);
    // The names from the root down to this node, joined by '/'.
    std::string Path() const;

    // Activity: a node is active in the hierarchy when it and every ancestor are active and none of them
    // has been destroyed.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    void Destroy();
    // This node, or an ancestor, was destroyed (it may still be in memory until the frame ends).
    bool IsDestroyed() const;

    NodeHandle Handle() { return NodeHandle(*this); }
    // Expires when the node is freed: what tweens and callbacks hold (see WeakRef below). The node is
    // not shared: lock it only for the length of a call, never to keep it.
    std::weak_ptr<Node> Lifetime() const { return _life; }

    // Components. T's constructor takes the node first, then `args`.
    template <typename T, typename... Args>
    requires std::is_base_of_v<Component, T> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& added = *component;
        _components.push_back(std::move(component));
        added.Refresh();
        return added;
    }
    // The first component that is a T (a class or an interface), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components)
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        return found;
    }
    // On this node or the nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* node = this; node; node = node->_parent)
            if (T* found = node->GetComponent<T>()) return found;
        return nullptr;
    }
    // On this node or the first descendant, depth first, that has one.
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* found = GetComponent<T>()) return found;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Canvas;

    void RefreshActivity();
    void AttachTo(Node& parent, std::unique_ptr<Node> self);
    void CallOnDestroy();
    Rect ParentRect() const;
    // The rect and placement within a parent rect already known, for walks down the tree.
    Rect LocalRectIn(const Rect& parent) const;
    Transform2 LocalToParentIn(const Rect& parent) const;

    std::string _name;
    Node* _parent = nullptr;
    Canvas* _canvas = nullptr;  // set on a canvas's root only
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyed = false;
    // Never owns: the no-op deleter makes this a lifetime token that weak handles watch.
    std::shared_ptr<Node> _life;
};

// A std::weak_ptr to a node or one of its components that expires when the node is freed, for APIs that
// take weak targets, such as the tween engine:
//   tweens.To(ui::WeakRef(group), &ui::CanvasGroup::Alpha, &ui::CanvasGroup::SetAlpha, 1.0f, 0.3f);
inline std::weak_ptr<Node> WeakRef(Node& node) { return node.Lifetime(); }
template <typename T>
requires std::is_base_of_v<Component, T> std::weak_ptr<T> WeakRef(T& component) {
    // Aliasing: the node's lifetime, pointing at the component.
    return std::shared_ptr<T>(component.GetNode().Lifetime().lock(), &component);
}

}  // namespace hp::ui
