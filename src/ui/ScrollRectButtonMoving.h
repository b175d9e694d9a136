#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/ScrollRect.h"

namespace Velmora2::UI {

// Two buttons that scroll the scroll view on the same node by a fixed step: up adds the step to
// its vertical position (0 bottom, 1 top), down takes it away.
// Wiring (before the node wakes): a ScrollRect on the same node, Wire(step, up, down).
class ScrollRectButtonMoving : public platform::Component {
public:
    void Wire(float movingValue, platform::Button* upButton, platform::Button* downButton) {
        _movingValue = movingValue;
        _upButton = upButton;
        _downButton = downButton;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Move(float by);
    void OnUp() { Move(_movingValue); }
    void OnDown() { Move(-_movingValue); }

    float _movingValue = 0.1f;
    platform::Ref<platform::Button> _upButton;
    platform::Ref<platform::Button> _downButton;
    platform::Ref<platform::ScrollRect> _scrollRect;
    platform::ScopedConnection _up, _down;
};

}  // namespace Velmora2::UI
