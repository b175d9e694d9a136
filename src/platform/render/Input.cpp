/*
 * Keeps the pointer, button and key state that the game reads during a frame. The Queue methods
 * just append; ProcessFrame clears the last frame's flags, applies what was queued and passes
 * pointer changes to the router. The getters read the result, so what they report stays the same
 * between two ProcessFrame calls unless Reset runs. All of it lives in one State object obtained
 * from the RuntimeContext.
 */
#include "platform/render/Input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"

namespace platform {
namespace {

// The down flag lasts from press to release, while the other flags describe a single frame. The
// previous position is the one held when the frame began, so a touch's delta covers all moves
// applied in it.
struct Pointer {
    bool down = false;
    bool began = false, ended = false, canceled = false, moved = false;
    Vec2 position{}, previous{};
};

struct State {
    std::map<int, Pointer> pointers;
    std::deque<PointerEvent> queue;
    std::deque<std::pair<int, bool>> buttonQueue;
    bool button1 = false, button1Down = false, button1Up = false;
    std::vector<Key> keyQueue;
    std::vector<Key> keysDown;  // pressed in this frame
    IPointerRouter* router = nullptr;
    // Used with the frame number to recognise a repeated call; the pointer is compared, never
    // followed.
    const Engine* engine = nullptr;
    uint64_t frame = 0;
    bool processedOnce = false;
};
State& S() { return RuntimeContext::State<State>(); }

int Normalize(int pointerId) { return pointerId < 0 ? 0 : pointerId; }

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    if (button == 1) return S().button1Down;
    if (button != 0) return false;
    // Looked up with find, so that asking does not create a pointer.
    auto it = S().pointers.find(0);
    return it != S().pointers.end() && it->second.began;
}

bool Input::GetMouseButton(int button) {
    if (button == 1) return S().button1;
    if (button != 0) return false;
    auto it = S().pointers.find(0);
    return it != S().pointers.end() && it->second.down;
}

bool Input::GetMouseButtonUp(int button) {
    if (button == 1) return S().button1Up;
    if (button != 0) return false;
    auto it = S().pointers.find(0);
    return it != S().pointers.end() && it->second.ended;
}

Vec2 Input::mousePosition() {
    auto it = S().pointers.find(0);
    return it != S().pointers.end() ? it->second.position : Vec2{};
}

int Input::touchCount() {
    int n = 0;
    for (auto& [id, p] : S().pointers)
        if (p.down || p.ended) ++n;
    return n;
}

// Applies the same filter as touchCount, in order of finger id. With pointer 0 hovering, 2 down
// and 5 just lifted, index 0 is finger 2 and index 1 is finger 5.
Touch Input::GetTouch(int index) {
    int n = 0;
    for (auto& [id, p] : S().pointers) {
        if (!(p.down || p.ended)) continue;
        if (n++ != index) continue;
        Touch t;
        t.fingerId = id;
        t.position = p.position;
        t.deltaPosition = p.position - p.previous;
        // Began wins over Moved: a finger that lands and slides within one frame reports Began,
        // with the slide still in its delta.
        t.phase = p.began ? TouchPhase::Began
                : p.ended ? (p.canceled ? TouchPhase::Canceled : TouchPhase::Ended)
                : p.moved ? TouchPhase::Moved
                          : TouchPhase::Stationary;
        return t;
    }
    Touch none;
    none.fingerId = 0;
    none.position = mousePosition();
    none.phase = TouchPhase::Ended;
    return none;
}

bool Input::IsPointerOverUI(int pointerId) {
    return S().router && S().router->IsPointerOverUI(Normalize(pointerId));
}

void Input::SetPointerRouter(IPointerRouter* router) { S().router = router; }
IPointerRouter* Input::pointerRouter() { return S().router; }

void Input::Queue(const PointerEvent& event) {
    PointerEvent e = event;
    // Negative ids are folded into 0 here, so events sent as -1 and as 0 drive the same pointer.
    e.pointerId = Normalize(e.pointerId);
    S().queue.push_back(e);
}

void Input::QueueButton(int button, bool down) {
    if (button == 1) S().buttonQueue.emplace_back(button, down);
}

void Input::QueueKey(Key key) { S().keyQueue.push_back(key); }

bool Input::GetKeyDown(Key key) {
    const std::vector<Key>& down = S().keysDown;
    return std::find(down.begin(), down.end(), key) != down.end();
}

bool Input::hasQueued() { return !S().queue.empty() || !S().buttonQueue.empty() || !S().keyQueue.empty(); }

// Without an engine there is no frame number to compare, so each call processes the queues.
void Input::ProcessFrame() {
    State& s = S();
    const Engine* engine = Engine::CurrentOrNull();
    uint64_t frame = engine ? engine->currentFrame() : 0;
    // The engine is compared as well as the number, since a new engine may reach the same frame
    // number.
    if (engine && s.processedOnce && s.engine == engine && s.frame == frame) return;
    s.processedOnce = true;
    s.engine = engine;
    s.frame = frame;

    // Last frame's releases are over; this frame's flags start clear.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        Pointer& p = it->second;
        p.previous = p.position;
        // Must be read before the next line clears the flag. A lifted finger is thus erased one
        // processed frame after its release.
        bool drop = p.ended && it->first != 0;  // the mouse keeps its hover position
        p.began = p.ended = p.canceled = p.moved = false;
        if (drop) it = s.pointers.erase(it);
        else ++it;
    }
    s.keysDown = std::move(s.keyQueue);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    s.keyQueue.clear();
    s.button1Down = s.button1Up = false;
    // One change is taken per frame, so a press and release queued together show up in two
    // consecutive frames.
    if (!s.buttonQueue.empty()) {
        auto [button, down] = s.buttonQueue.front();
        (void)button;
        if (down != s.button1) {
            s.button1 = down;
            (down ? s.button1Down : s.button1Up) = true;
        }
        s.buttonQueue.pop_front();
    }

    // Down, Move and Up queued together for one pointer: Down and Move apply now, Up stops the
    // loop. The next call clears the began flag first, and then Up goes through. Stopping holds
    // back other pointers' later events too.
    while (!s.queue.empty()) {
        PointerEvent e = s.queue.front();
        Pointer& p = s.pointers[e.pointerId];
        bool transition = e.kind != PointerEvent::Kind::Move;
        // One press or release per pointer a frame; the rest waits (in order) for the next.
        if (transition && (p.began || p.ended)) break;
        s.queue.pop_front();
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                // Here continue goes on to the next event, skipping both the position update and
                // the router.
                if (p.down) continue;  // already down: a repeated press is ignored
                p.down = true;
                p.began = true;
                break;
            case PointerEvent::Kind::Up:
            case PointerEvent::Kind::Cancel:
                // A release without a press refreshes the position and is not routed.
                if (!p.down) { p.position = e.position; continue; }
                p.down = false;
                p.ended = true;
                p.canceled = e.kind == PointerEvent::Kind::Cancel;
                break;
            case PointerEvent::Kind::Move:
                if (!(p.position == e.position)) p.moved = true;
                break;
        }
        // Stored before routing, so a router that reads Input sees the pointer as this event
        // leaves it.
        p.position = e.position;
        if (s.router) s.router->RoutePointer(e);
    }
}

void Input::Reset() {
    State& s = S();
    // The router is an attachment rather than input, so it survives. The record of the processed
    // frame does not: ProcessFrame can run again in the same engine frame.
    IPointerRouter* router = s.router;
    s = State{};
    s.router = router;
}

}  // namespace platform
