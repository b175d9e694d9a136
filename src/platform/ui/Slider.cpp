/*
 * Turns pointer input and values set from code into one clamped number, and lays out a fill and a
 * handle to show it. A press or drag becomes a fraction of the track's screen width, then a value,
 * and goes through Set like a value set from code. Set clamps, stores and redraws before it raises
 * the event, so a listener reads the finished state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/RectLayoutMath.h"

namespace platform {

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

// The limits may be given in reverse, such as 10 and 0, so they are sorted first: std::clamp needs
// lo <= hi. NaN would pass through the clamp, so it becomes the lower limit.
float Slider::ClampValue(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below.
    if (max_ == min_) return 0;
    return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::Set(float v, bool sendCallback) {
    v = ClampValue(v);
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Raise(value_);
}

void Slider::SetHandleRect(Node* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Slider::SetFillRect(Node* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (Node* fill = fill_.get()) {
        RectLayout& r = fill->rect();
        r.anchorMin.x = 0;
        r.anchorMax.x = t;
    }
    if (Node* handle = handle_.get()) {
        RectLayout& r = handle->rect();
        r.anchorMin.x = r.anchorMax.x = t;
        r.anchoredPosition.x = 0;
    }
}

const Node& Slider::Track() const {
    if (Node* handle = handle_.get(); handle && handle->parent()) return *handle->parent();
    return node();
}

// With a track at x 100, 200 wide, and a grab offset of 6, a pointer at 206 gives (206 - 6 - 100)
// / 200 = 0.5.
void Slider::FollowPointer(float screenX) {
    Rect track = RectLayoutMath::ScreenRect(Track());
    if (track.w <= 0) return;
    SetNormalizedValue(Clamp01((screenX - grabOffset_ - track.x) / track.w));
}

void Slider::OnPointerDown(const PointerEventData& data) {
    grabOffset_ = 0;
    if (Node* handle = handle_.get()) {
        Rect h = RectLayoutMath::ScreenRect(*handle);
        if (h.Contains(data.position)) {
            Rect track = RectLayoutMath::ScreenRect(Track());
            // Measured from the value's point, not from the handle's edge, so a first drag at the
            // same x gives back the current value.
            grabOffset_ = data.position.x - (track.x + track.w * normalizedValue());
            return;  // grabbing the handle moves nothing yet
        }
    }
    FollowPointer(data.position.x);
}

void Slider::OnDrag(const PointerEventData& data) { FollowPointer(data.position.x); }

}  // namespace platform
