/*
 * Finds the scroll view on waking and listens to the two buttons only while enabled; each click
 * goes through Move with a signed step.
 */
#include "ui/ScrollRectButtonMoving.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace Velmora2::UI {

void ScrollRectButtonMoving::Awake() {
    _scrollRect = GetComponent<platform::ScrollRect>();
    if (!_scrollRect) platform::Log::Error("ScrollRectButtonMoving on \"" + node().name() + "\" has no scroll view");
}

void ScrollRectButtonMoving::OnEnable() {
    if (platform::Button* up = _upButton.get()) _up = up->onClick.Connect(this, &ScrollRectButtonMoving::OnUp);
    if (platform::Button* down = _downButton.get())
        _down = down->onClick.Connect(this, &ScrollRectButtonMoving::OnDown);
}

void ScrollRectButtonMoving::OnDisable() {
    _up.Disconnect();
    _down.Disconnect();
}

// Relative to the current position: from 0.5 with the default step of 0.1, up asks for 0.6 and
// down for 0.4.
void ScrollRectButtonMoving::Move(float by) {
    if (platform::ScrollRect* scroll = _scrollRect.get())
        scroll->SetVerticalNormalizedPosition(scroll->verticalNormalizedPosition() + by);
}

}  // namespace Velmora2::UI
