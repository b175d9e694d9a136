#pragma once
#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

// Base of interface controls that take pointer input (toggle, slider, dropdown, scroll view,
// carousel...). A press goes to the topmost raycast target under the pointer (a Graphic with
// raycastTarget, or a blocking CanvasGroup); from that node the EventSystem looks up the
// ancestors (the node itself first) for:
//   - the press handler: the first PointerHandler with WantsPress() or platform::Button;
//   - the drag handler: the first PointerHandler with WantsDrag().
// Then, for that pointer:
//   OnPointerDown                    at the press;
//   OnBeginDrag, OnDrag..., OnEndDrag once it has moved dragThreshold pixels, if there is a
//                                    drag handler; a drag taken by another handler cancels
//                                    the press (OnPointerUp with canceled, no click);
//   OnPointerUp                      at the release;
//   OnClick                          at a release whose topmost target leads to the same
//                                    press handler, if no drag happened; a Button with a
//                                    press delay is clicked only by a press that began that
//                                    long after it was last enabled.
// Handlers that are not interactable (IsInteractable(), or a CanvasGroup above with
// interactable false) get nothing, but the press is still caught and counts as over the UI.
// Handlers may change or destroy the scene; a handler destroyed mid-gesture gets no more calls.
class PointerHandler : public Component {
public:
    virtual bool WantsPress() const { return true; }
    virtual bool WantsDrag() const { return false; }
    virtual bool IsInteractable() const { return true; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace platform
