/*
 * Turns pointer events into calls on Buttons and PointerHandlers. RoutePointer passes each event
 * to Down, MoveTo or Up: Down raycasts and stores a Gesture under the pointer's id, MoveTo may
 * turn that gesture into a drag, and Up removes it before delivering release, click and end of
 * drag. A second map, pointers_, outlives the gestures and holds what IsPointerOverUI needs.
 * Callbacks may change the scene or the gestures, so handlers are kept as Refs and checked again
 * between calls.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/core/RuntimeContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {

// Each catch overwrites hit, so the last node visited that contains the point wins.
class RaycastVisitor final : public UITree::Visitor {
public:
    explicit RaycastVisitor(Vec2 p) : p_(p) {}
    EventSystem::Hit hit;
    bool Enter(const Node& node, const UIState& state) override {
        if (!state.raycasts) return false;
        if (state.clipped && !state.clip.Contains(p_)) return false;
        for (auto& c : node.components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            bool caught = false;
            // A Graphic decides through its own HitTest. A blocking CanvasGroup catches over its
            // whole rectangle even with no Graphic there; the clip was already checked above.
            if (auto* g = dynamic_cast<const Graphic*>(c.get())) caught = g->raycastTarget() && g->HitTest(p_, state);
            else if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                caught = group->blocksRaycasts() && state.rect.Contains(p_);
            if (caught) {
                hit.node = const_cast<Node*>(&node);
                hit.interactable = state.interactable;
                break;
            }
        }
        // The walk goes on after a catch, because a node visited later may cover this one.
        return true;
    }

private:
    Vec2 p_;
};

// Without a current engine this gives 0 both when stamping and when asking, so IsPointerOverUI
// then keeps using the stored answer.
uint64_t FrameNow() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->currentFrame() : 0;
}

// No CanvasGroup at or above the node turns interaction off.
bool GroupsInteractable(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto& c : n->components())
            if (!c->IsDestroying() && c->enabled())
                if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && !g->interactable()) return false;
    return true;
}

// Climbs from the hit node to the first enabled Button or willing PointerHandler. Interactability
// is not looked at here, so a control that is switched off still ends the search and keeps the
// press from reaching a parent.
Component* FindPressHandler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        for (auto& c : n->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get())) return c.get();
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->WantsPress()) return c.get();
        }
    return nullptr;
}

// Searched apart from the press handler, so a press on a Button inside a draggable control gives
// the Button the press and the control the drag.
PointerHandler* FindDragHandler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        for (auto& c : n->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->WantsDrag()) return h;
        }
    return nullptr;
}

// Asked at the moment of a call rather than remembered from the press, so a control or group
// switched off in between is respected.
bool Interactable(Component* handler) {
    if (!handler || !handler->isActiveAndEnabled()) return false;
    if (auto* b = dynamic_cast<Button*>(handler); b && !b->interactable()) return false;
    if (auto* h = dynamic_cast<PointerHandler*>(handler); h && !h->IsInteractable()) return false;
    return GroupsInteractable(handler->node());
}

// Handlers may throw; the pointer routing goes on.
template <class F>
void Guarded(F&& call, const char* what) {
    try {
        call();
    } catch (...) {
        // The exception can only be picked up while the catch block is running.
        if (Engine* e = Engine::CurrentOrNull()) e->ReportException(std::current_exception(), what);
    }
}

}  // namespace

EventSystem& EventSystem::current() {
    EventSystem& system = RuntimeContext::State<EventSystem>();
    if (!Input::pointerRouter()) Input::SetPointerRouter(&system);
    return system;
}

EventSystem::Hit EventSystem::Raycast(Vec2 screen) const {
    RaycastVisitor v(screen);
    // One visitor serves all the canvases, so a catch in a later canvas replaces one from an
    // earlier canvas.
    for (Canvas* c : UITree::RootCanvases()) UITree::Walk(*c, v);
    return v.hit;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    // Negative ids are treated as pointer 0.
    if (pointerId < 0) pointerId = 0;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.known) return false;
    // Down and Up stamp the frame. In another frame the last known position is raycast again,
    // since the interface may have changed under a resting pointer.
    if (it->second.frame == FrameNow()) return it->second.overUI;
    return Raycast(it->second.position).node != nullptr;
}

bool EventSystem::IsPressed(const Component* handler) const {
    if (!handler) return false;
    // A press that lost its pointer to another handler's drag no longer counts, because MoveTo
    // resets it. A handler that takes both press and drag stays pressed while dragging.
    for (auto& [id, g] : gestures_)
        if (g.press.get() == handler) return true;
    return false;
}

void EventSystem::RoutePointer(const PointerEvent& e) {
    switch (e.kind) {
        case PointerEvent::Kind::Down: Down(e); break;
        case PointerEvent::Kind::Move: MoveTo(e); break;
        case PointerEvent::Kind::Up: Up(e, false); break;
        case PointerEvent::Kind::Cancel: Up(e, true); break;
    }
}

void EventSystem::Down(const PointerEvent& e) {
    Hit hit = Raycast(e.position);
    pointers_[e.pointerId] = {e.position, hit.node != nullptr, FrameNow(), true};
    if (auto old = gestures_.find(e.pointerId); old != gestures_.end()) {
        // A press without its release: end the old gesture quietly.
        gestures_.erase(old);
    }
    // A press that hits nothing leaves no gesture, so later moves and the release only update
    // pointers_.
    if (!hit.node) return;
    Gesture g;
    g.press = FindPressHandler(hit.node);
    g.drag = FindDragHandler(hit.node);
    g.pressPosition = g.last = e.position;
    g.pressTime = Time::time();
    // Stored before the callback, so IsPressed already answers true inside OnPointerDown.
    gestures_[e.pointerId] = g;
    if (auto* h = dynamic_cast<PointerHandler*>(g.press.get()); h && Interactable(h)) {
        PointerEventData d{e.pointerId, e.position, e.position, {}, hit.node, false, false};
        Guarded([&] { h->OnPointerDown(d); }, "pointer down");
    }
}

void EventSystem::MoveTo(const PointerEvent& e) {
    auto& info = pointers_[e.pointerId];
    auto it = gestures_.find(e.pointerId);
    if (it == gestures_.end()) {
        // Hover: only the position matters, for IsPointerOverUI.
        info.position = e.position;
        info.known = true;
        return;
    }
    info.position = e.position;
    info.known = true;
    Gesture& g = it->second;
    Vec2 delta = e.position - g.last;
    // Updated before the threshold test, so the first drag delta covers only the latest step: with
    // a threshold of 10 and two moves of 6 pixels in one direction, the drag begins on the second
    // with a delta of 6.
    g.last = e.position;
    if (!g.dragging) {
        Vec2 moved = e.position - g.pressPosition;
        auto* drag = dynamic_cast<PointerHandler*>(g.drag.get());
        // The threshold is the straight distance from the press, not the path travelled: an offset
        // of (6, 8) measures 10 and starts a drag at a threshold of 10.
        if (!drag || std::hypot(moved.x, moved.y) < dragThreshold_ || !Interactable(drag)) return;
        g.dragging = true;
        // Never set back during the gesture, so returning to the starting point does not bring the
        // click back.
        g.clickable = false;
        if (g.press.get() && g.press.get() != drag) {
            // The drag takes the pointer: the press underneath is let go without a click.
            if (auto* h = dynamic_cast<PointerHandler*>(g.press.get()); h && Interactable(h)) {
                PointerEventData d{e.pointerId, e.position, g.pressPosition, delta, nullptr, true, true};
                Guarded([&] { h->OnPointerUp(d); }, "pointer up");
            }
            g.press.Reset();
        }
        PointerEventData d{e.pointerId, e.position, g.pressPosition, delta, nullptr, true, false};
        Guarded([&] { drag->OnBeginDrag(d); }, "begin drag");
    }
    auto it2 = gestures_.find(e.pointerId);  // a handler may have reset the system
    if (it2 == gestures_.end()) return;
    // The move that starts a drag also arrives here, so OnBeginDrag is followed at once by an
    // OnDrag with the same delta.
    if (auto* drag = dynamic_cast<PointerHandler*>(it2->second.drag.get())) {
        PointerEventData d{e.pointerId, e.position, it2->second.pressPosition, delta, nullptr, true, false};
        Guarded([&] { drag->OnDrag(d); }, "drag");
    }
}

void EventSystem::Up(const PointerEvent& e, bool canceled) {
    Hit hit = Raycast(e.position);
    pointers_[e.pointerId] = {e.position, hit.node != nullptr, FrameNow(), true};
    auto it = gestures_.find(e.pointerId);
    if (it == gestures_.end()) return;
    // Copied and erased before any callback, so handlers already see the pointer as released and
    // cannot invalidate the data used below.
    Gesture g = it->second;
    gestures_.erase(it);
    Vec2 delta = e.position - g.last;
    Component* press = g.press.get();
    if (press && press->IsDestroying()) press = nullptr;
    // The search is repeated from the node under the release, so sliding between two children of
    // one Button still clicks it, while releasing over another control does not.
    bool click = !canceled && g.clickable && press && hit.node && FindPressHandler(hit.node) == press &&
                 Interactable(press);
    // A button with a press delay takes only presses begun once it had been shown that long.
    if (auto* b = dynamic_cast<Button*>(press); b && !b->AcceptsPressBegunAt(g.pressTime)) click = false;
    if (auto* h = dynamic_cast<PointerHandler*>(press); h && Interactable(h)) {
        PointerEventData d{e.pointerId, e.position, g.pressPosition, delta, hit.node, false, canceled};
        Guarded([&] { h->OnPointerUp(d); }, "pointer up");
    }
    // OnPointerUp may have destroyed the handler, so it is checked again before the click.
    if (click && g.press.Exists()) {
        if (auto* b = dynamic_cast<Button*>(press)) {
            b->Click();
        } else if (auto* h = dynamic_cast<PointerHandler*>(press)) {
            PointerEventData d{e.pointerId, e.position, g.pressPosition, delta, hit.node, false, false};
            Guarded([&] { h->OnClick(d); }, "click");
        }
    }
    // Interactable is not asked here, so a control switched off during its drag still gets the
    // OnEndDrag that matches its OnBeginDrag.
    if (g.dragging && g.drag.Exists()) {
        if (auto* drag = dynamic_cast<PointerHandler*>(g.drag.get())) {
            PointerEventData d{e.pointerId, e.position, g.pressPosition, delta, nullptr, true, canceled};
            Guarded([&] { drag->OnEndDrag(d); }, "end drag");
        }
    }
}

}  // namespace platform
