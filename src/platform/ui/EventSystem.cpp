#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Node.h"

namespace hp::ui {

namespace {

// The components of `node` that implement I and are enabled in an active node, taken before any is
// called, since a handler may add components.
template <typename I>
std::vector<I*> HandlersOn(const Node& node) {
    std::vector<I*> handlers;
    for (const auto& component : node.Components())
        if (auto* handler = dynamic_cast<I*>(component.get()); handler && component->IsActiveAndEnabled())
            handlers.push_back(handler);
    return handlers;
}

template <typename I>
Node* NearestWith(Node* start) {
    for (Node* node = start; node; node = node->Parent())
        if (!HandlersOn<I>(*node).empty()) return node;
    return nullptr;
}

template <typename I, typename Call>
void Execute(Node* node, Call&& call) {
    if (!node) return;
    for (I* handler : HandlersOn<I>(*node)) call(*handler);
}

// The nearest node, from `start` up, that takes a drag along `movement`.
Node* DragTargetFor(Node* start, gfx::Vector2 movement) {
    for (Node* node = start; node; node = node->Parent()) {
        if (HandlersOn<IDragHandler>(*node).empty() && HandlersOn<IBeginDragHandler>(*node).empty()) continue;
        const auto filters = HandlersOn<IDragDirectionFilter>(*node);
        if (filters.empty()) return node;
        if (std::any_of(filters.begin(), filters.end(), [&](auto* f) { return f->TakesDrag(movement); })) return node;
    }
    return nullptr;
}

}  // namespace

void EventSystem::AddCanvas(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

RaycastResult EventSystem::Raycast(gfx::Vector2 pixels) const {
    // Higher orders first; within one order the canvas added last draws last, so it is hit first.
    std::vector<Canvas*> ordered(_canvases.rbegin(), _canvases.rend());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() > b->SortOrder(); });
    for (const Canvas* canvas : ordered)
        if (Node* hit = canvas->Raycast(pixels)) return {hit, pixels};
    return {nullptr, pixels};
}

const PointerEventData* EventSystem::Pointer(int id) const {
    auto found = _pointers.find(id);
    return found == _pointers.end() ? nullptr : &found->second.data;
}

void EventSystem::Sync(PointerState& state) {
    state.data.PressRaycast.Target = state.pressTarget.Get();
    state.data.CurrentRaycast.Target = state.current.Get();
    state.data.PointerPress = state.press.Get();
    state.data.PointerDrag = state.drag.Get();
}

void EventSystem::OnPointerEvent(const application::PointerEvent& event) {
    using application::PointerPhase;
    if (event.phase == PointerPhase::Down) {
        Down(event);
        return;
    }
    auto found = _pointers.find(event.id);
    if (found == _pointers.end()) return;
    PointerState& state = found->second;
    state.data.Position = event.position;
    state.data.Delta = event.delta;
    state.data.Time = event.time;
    const RaycastResult hit = Raycast(event.position);
    state.data.CurrentRaycast = hit;
    state.current = NodeHandle(hit.Target);
    if (event.phase == PointerPhase::Move) {
        Move(state);
        return;
    }
    // The state leaves the map only after its handlers ran, so that they may look at it.
    Release(state, event.phase == PointerPhase::Cancel);
    _pointers.erase(event.id);
}

void EventSystem::OnWheelEvent(const application::WheelEvent& event) {
    WheelEventData data;
    data.Position = event.position;
    data.Notches = event.notches;
    data.Time = event.time;
    data.Raycast = Raycast(event.position);
    Execute<IWheelHandler>(NearestWith<IWheelHandler>(data.Raycast.Target), [&](IWheelHandler& h) { h.OnWheel(data); });
}

void EventSystem::Down(const application::PointerEvent& event) {
    // A pointer that goes down again without having come up lost its release; end it first.
    if (auto stale = _pointers.find(event.id); stale != _pointers.end()) {
        Release(stale->second, true);
        _pointers.erase(stale);
    }
    PointerState& state = _pointers[event.id];
    PointerEventData& data = state.data;
    data.PointerId = event.id;
    data.Position = event.position;
    data.PressPosition = event.position;
    data.Delta = {};
    data.Time = event.time;
    data.PressTime = event.time;
    data.PressRaycast = Raycast(event.position);
    data.CurrentRaycast = data.PressRaycast;
    data.EligibleForClick = true;
    Node* target = data.PressRaycast.Target;
    state.pressTarget = NodeHandle(target);
    state.current = state.pressTarget;

    // The keyboard goes to the text field pressed, and away from one when the press lands elsewhere.
    Node* focus = NearestWith<ITextInputHandler>(target);
    if (focus != _focused.Get()) SetFocus(focus);

    Node* press = NearestWith<IPointerDownHandler>(target);
    if (!press) press = NearestWith<IPointerClickHandler>(target);
    state.press = NodeHandle(press);
    state.drag = NodeHandle(NearestWith<IInitializePotentialDragHandler>(target));
    Sync(state);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    Sync(state);
    Execute<IInitializePotentialDragHandler>(
        state.drag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    state.drag.Reset();
}

void EventSystem::Move(PointerState& state) {
    PointerEventData& data = state.data;
    if (!data.Dragging) {
        const gfx::Vector2 movement{data.Position.x - data.PressPosition.x, data.Position.y - data.PressPosition.y};
        if (std::hypot(movement.x, movement.y) < _dragThreshold) return;
        Node* target = DragTargetFor(state.pressTarget.Get(), movement);
        if (!target) return;
        state.drag = NodeHandle(target);
        // The press gives way to the drag: a button inside a scrolled list lets go and will not click.
        if (Node* press = state.press.Get(); press && press != target) {
            Sync(state);
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            state.press.Reset();
        }
        data.EligibleForClick = false;
        data.Dragging = true;
        Sync(state);
        Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    Sync(state);
    Execute<IDragHandler>(state.drag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerState& state, bool cancelled) {
    PointerEventData& data = state.data;
    Sync(state);
    if (Node* press = state.press.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // A click needs the release over the pressed node (the same click handler as the press found).
        Sync(state);
        const bool over = NearestWith<IPointerClickHandler>(state.current.Get()) == state.press.Get();
        if (!cancelled && data.EligibleForClick && over)
            Execute<IPointerClickHandler>(state.press.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    data.EligibleForClick = false;
    if (data.Dragging) {
        Sync(state);
        Execute<IEndDragHandler>(state.drag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.Dragging = false;
    }
}

void EventSystem::CancelAll(double time) {
    auto pointers = std::move(_pointers);
    _pointers.clear();
    for (auto& [id, state] : pointers) {
        state.data.Time = time;
        Release(state, true);
    }
}

void EventSystem::SetFocus(Node* node) {
    if (node == _focused.Get()) return;
    Node* previous = _focused.Get();
    _focused = NodeHandle(node);
    Execute<ITextInputHandler>(previous, [](ITextInputHandler& h) { h.OnFocusChanged(false); });
    Execute<ITextInputHandler>(node, [](ITextInputHandler& h) { h.OnFocusChanged(true); });
}

void EventSystem::SendText(std::string_view utf8) {
    Execute<ITextInputHandler>(_focused.Get(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::SendEditKey(EditKey key) {
    Execute<ITextInputHandler>(_focused.Get(), [&](ITextInputHandler& h) { h.OnEditKey(key); });
}

}  // namespace hp::ui
