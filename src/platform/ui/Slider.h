#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Node;

// A horizontal value control, left = minValue, right = maxValue. Pressing the track sets the
// value from the pointer's x at once; dragging follows the pointer (a press on the handle
// keeps its offset, so the handle does not jump). The handle's parent is the track the
// pointer is measured against (the slider's own rectangle when there is no handle). The fill
// stretches from the left of its parent to the value; the handle is anchored at the value.
class Slider : public PointerHandler {
public:
    Event<float> onValueChanged;  // raised only when the value actually changes

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Re-clamps the value (notifying when that changes it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

    Node* handleRect() const { return handle_.get(); }
    void SetHandleRect(Node* handle);
    Node* fillRect() const { return fill_.get(); }
    void SetFillRect(Node* fill);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }

    bool WantsDrag() const override { return true; }
    bool IsInteractable() const override { return interactable_; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void FollowPointer(float screenX);
    const Node& Track() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    float grabOffset_ = 0;  // screen pixels between the pointer and the value's point on the track
    Ref<Node> handle_;
    Ref<Node> fill_;
};

}  // namespace platform
