#pragma once
#include <map>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Input.h"

namespace platform {

class Component;
class Node;

// Routes pointers to the interface (see PointerHandler for the rules) and answers whether a
// pointer is over it. One per RuntimeContext; the first Canvas to wake installs it as the Input
// router, and routing happens in the input phase of each frame, before Update.
class EventSystem final : public IPointerRouter {
public:
    static EventSystem& current();  // also installs it as the router if none is

    // True when the pointer is over a raycast target (a Graphic with raycastTarget or a
    // blocking CanvasGroup), whether or not the control there is interactable: a press there
    // belongs to the interface. For a pointer that changed this frame, the answer is the one
    // found when its change was routed (so a click that hides its button still counts).
    bool IsPointerOverUI(int pointerId) override;
    void RoutePointer(const PointerEvent& event) override;

    struct Hit {
        Node* node = nullptr;         // the topmost raycast target's node
        bool interactable = false;    // no non-interactable group above it
    };
    // The topmost raycast target at a screen point, through every canvas.
    Hit Raycast(Vec2 screen) const;

    // Whether a press handler (a Button or PointerHandler) is held down by some pointer.
    bool IsPressed(const Component* handler) const;

    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

private:
    struct Gesture {
        Ref<Component> press;  // Button or PointerHandler
        Ref<Component> drag;   // PointerHandler
        Vec2 pressPosition{}, last{};
        double pressTime = 0;  // game time
        bool dragging = false, clickable = true;
    };
    struct PointerInfo {
        Vec2 position{};
        bool overUI = false;
        uint64_t frame = 0;  // engine frame of the last routed change
        bool known = false;
    };
    void Down(const PointerEvent& e);
    void MoveTo(const PointerEvent& e);
    void Up(const PointerEvent& e, bool canceled);

    std::map<int, Gesture> gestures_;
    std::map<int, PointerInfo> pointers_;
    float dragThreshold_ = 10;
};

}  // namespace platform
