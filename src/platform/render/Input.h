#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger (or the mouse, finger 0) in this frame. Positions are screen pixels, y down.
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    TouchPhase phase = TouchPhase::Canceled;
};

// The keys the game answers to. Back is Escape on a keyboard and the window's or device's back;
// Up and Down are the arrows, Digit1..Digit9 the number keys (top row or keypad).
enum class Key { Back, Space, Enter, Up, Down, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9 };

// A raw pointer change, as the window or a test produces it.
struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    int pointerId = 0;  // 0: the mouse or the first finger
    Vec2 position{};
};

// Receives the pointer changes of each frame in the input phase (the interface's EventSystem).
class IPointerRouter {
public:
    virtual ~IPointerRouter() = default;
    virtual void RoutePointer(const PointerEvent& event) = 0;
    // Whether the pointer is over an interface control that takes presses.
    virtual bool IsPointerOverUI(int pointerId) = 0;
};

// Sees what a device (the window) hands to the game, as it arrives and before the game acts on
// it: a recording of the run listens here.
class IDeviceInputListener {
public:
    virtual ~IDeviceInputListener() = default;
    virtual void DevicePointer(const PointerEvent& event) = 0;
    virtual void DeviceKey(Key key) = 0;
    virtual void DevicePause(bool paused) = 0;  // the application went to the background or came back
};

// The pointers as the game reads them during a frame. The window (or an InputSimulator)
// queues raw changes; ProcessFrame, once per frame in the input phase, applies them and hands
// each to the router. A pointer changes at most once a frame between up and down: a press and
// release that arrive in one frame are seen in two consecutive frames, so no tap is lost.
class Input {
public:
    // Button 0: the primary pointer (left mouse button or first finger); 1: right button.
    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButton(int button);      // is down
    static bool GetMouseButtonUp(int button);    // went up in this frame
    static Vec2 mousePosition();                 // last known primary pointer position
    // Fingers down (or lifted) in this frame; the pressed mouse counts as finger 0.
    static int touchCount();
    // The touch at `index`; out of range gives an ended touch of finger 0 (never throws).
    static Touch GetTouch(int index);
    // True when that pointer (-1 also means the mouse) is over an interface control that takes
    // presses, as the router saw it when the pointer last changed, or now if it did not change
    // this frame. False without a router.
    static bool IsPointerOverUI(int pointerId = 0);

    // The key was pressed in this frame (a key held down does not repeat).
    static bool GetKeyDown(Key key);

    static void SetPointerRouter(IPointerRouter* router);  // null detaches
    static IPointerRouter* pointerRouter();

    // Feeding, for the platform layer and tests.
    static void Queue(const PointerEvent& event);
    static void QueueButton(int button, bool down);  // non-primary mouse buttons
    static void QueueKey(Key key);                   // a press, seen in the next processed frame
    // Applies queued changes for this frame; a second call in the same engine frame does
    // nothing.
    static void ProcessFrame();
    static bool hasQueued();
    static void Reset();  // forgets every pointer and queued change
};

}  // namespace platform
