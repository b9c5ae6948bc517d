#include "platform/ui/Node.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace hp::ui {

namespace {

gfx::Vector2 Lerp(gfx::Vector2 a, gfx::Vector2 b, gfx::Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

Node::Node(std::string name) : _name(std::move(name)), _life(this, [](Node*) {}) {}

Node::~Node() {
    // Children go first, newest first, so that a component's destructor may still reach its parent.
    while (!_children.empty()) _children.pop_back();
    _components.clear();
}

void Node::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    AnchoredPosition = {0, 0};
    SizeDelta = {0, 0};
}

gfx::Vector2 Node::OffsetMin() const {
    return {AnchoredPosition.x - SizeDelta.x * Pivot.x, AnchoredPosition.y - SizeDelta.y * Pivot.y};
}

gfx::Vector2 Node::OffsetMax() const {
    return {AnchoredPosition.x + SizeDelta.x * (1 - Pivot.x), AnchoredPosition.y + SizeDelta.y * (1 - Pivot.y)};
}

void Node::SetOffsetMin(gfx::Vector2 offset) {
    const gfx::Vector2 max = OffsetMax();
    SizeDelta = {max.x - offset.x, max.y - offset.y};
    AnchoredPosition = {offset.x + SizeDelta.x * Pivot.x, offset.y + SizeDelta.y * Pivot.y};
}

void Node::SetOffsetMax(gfx::Vector2 offset) {
    const gfx::Vector2 min = OffsetMin();
    SizeDelta = {offset.x - min.x, offset.y - min.y};
    AnchoredPosition = {min.x + SizeDelta.x * Pivot.x, min.y + SizeDelta.y * Pivot.y};
}

Rect Node::ParentRect() const {
    if (_parent) return _parent->LocalRect();
    if (_canvas) {
        const gfx::Vector2 size = _canvas->Size();
        return {0, 0, size.x, size.y};
    }
    return {};
}

Rect Node::LocalRect() const { return LocalRectIn(ParentRect()); }

Transform2 Node::LocalToParent() const { return LocalToParentIn(ParentRect()); }

Rect Node::LocalRectIn(const Rect& parent) const {
    // A canvas's root is the canvas itself: its local units are canvas units.
    if (_canvas) return parent;
    const gfx::Vector2 size{parent.Width * (AnchorMax.x - AnchorMin.x) + SizeDelta.x,
                            parent.Height * (AnchorMax.y - AnchorMin.y) + SizeDelta.y};
    return {-size.x * Pivot.x, -size.y * Pivot.y, size.x, size.y};
}

Transform2 Node::LocalToParentIn(const Rect& parent) const {
    if (_canvas) return {};
    const gfx::Vector2 reference = Lerp(AnchorMin, AnchorMax, Pivot);
    return {LocalScale,
            {parent.X + parent.Width * reference.x + AnchoredPosition.x,
             parent.Y + parent.Height * reference.y + AnchoredPosition.y}};
}

Transform2 Node::LocalToCanvas() const {
    // Down from the root, so that each parent's rect is worked out once.
    std::vector<const Node*> chain;
    for (const Node* node = this; node; node = node->_parent) chain.push_back(node);
    const Node* root = chain.back();
    Rect parentRect = root->ParentRect();
    Transform2 transform;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        transform = transform * (*it)->LocalToParentIn(parentRect);
        parentRect = (*it)->LocalRectIn(parentRect);
    }
    return transform;
}

gfx::Vector2 Node::ScreenToLocalPoint(gfx::Vector2 pixels) const {
    const Canvas* canvas = GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    return CanvasToLocalPoint({pixels.x / scale, pixels.y / scale});
}

gfx::Vector2 Node::LocalToScreenPoint(gfx::Vector2 local) const {
    const Canvas* canvas = GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    const gfx::Vector2 point = LocalToCanvasPoint(local);
    return {point.x * scale, point.y * scale};
}

Node& Node::Root() {
    Node* node = this;
    while (node->_parent) node = node->_parent;
    return *node;
}

Canvas* Node::GetCanvas() const {
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    return node->_canvas;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* node = _parent; node; node = node->_parent)
        if (node == &ancestor) return true;
    return false;
}

Node& Node::AddChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node& Node::AddChild(std::unique_ptr<Node> child) {
    HP_ASSERT(child, "AddChild needs a node");
    HP_ASSERT(!child->_parent && !child->_canvas, "AddChild takes a node without a parent; use SetParent to move one");
    Node& added = *child;
    added.AttachTo(*this, std::move(child));
    return added;
}

void Node::AttachTo(Node& parent, std::unique_ptr<Node> self) {
    for (const Node* node = &parent; node; node = node->_parent)
        HP_ASSERT(node != this, "a node cannot become a child of itself or of its own descendant");
    _parent = &parent;
    parent._children.push_back(std::move(self));
    RefreshActivity();
    // A node destroyed while it was outside any canvas is freed by the canvas it joins.
    if (Canvas* canvas = GetCanvas()) canvas->AdoptDestroyed(*this);
}

void Node::SetParent(Node& parent) {
    if (_parent == &parent) {
        SetAsLastSibling();
        return;
    }
    parent.AddChild(Detach());
}

std::unique_ptr<Node> Node::Detach() {
    HP_ASSERT(_parent, "Detach takes a node out of its parent; this one has none (a root is owned elsewhere)");
    auto& siblings = _parent->_children;
    auto found = std::find_if(siblings.begin(), siblings.end(), [&](const auto& child) { return child.get() == this; });
    std::unique_ptr<Node> self = std::move(*found);
    siblings.erase(found);
    _parent = nullptr;
    RefreshActivity();
    return self;
}

Node& Node::Child(int index) const {
    HP_ASSERT(index >= 0 && index < ChildCount(), "child index out of range; check ChildCount() first");
    return *_children[index];
}

int Node::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(_parent ? _parent->ChildCount() - 1 : 0); }

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) continue;
        const Node* next = nullptr;
        for (const auto& child : node->_children)
            if (child->_name == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    return const_cast<Node*>(node);
}

Node* Node::FindByName(std::string_view name) {
    if (_name == name) return this;
    for (const auto& child : _children)
        if (Node* found = child->FindByName(name)) return found;
    return nullptr;
}

std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* node = this; node; node = node->_parent) chain.push_back(node);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->_name;
    }
    return path;
}

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivity();
}

void Node::RefreshActivity() {
    const bool active = _activeSelf && !_destroyed && (!_parent || _parent->_activeInHierarchy);
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    // Components and children may add or remove children while they hear of the change, so walk a copy.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->Refresh();
    std::vector<Node*> children;
    children.reserve(_children.size());
    for (const auto& child : _children) children.push_back(child.get());
    for (Node* child : children)
        if (child->_parent == this) child->RefreshActivity();
}

void Node::Destroy() {
    if (_destroyed) return;
    HP_ASSERT(!_canvas, "a canvas's root lives as long as its canvas; destroy its children instead");
    _destroyed = true;
    RefreshActivity();
    if (Canvas* canvas = GetCanvas()) canvas->QueueDestroy(*this);
}

bool Node::IsDestroyed() const {
    for (const Node* node = this; node; node = node->_parent)
        if (node->_destroyed) return true;
    return false;
}

void Node::CallOnDestroy() {
    for (const auto& child : _children) child->CallOnDestroy();
    for (const auto& component : _components) component->OnDestroy();
}

}  // namespace hp::ui
