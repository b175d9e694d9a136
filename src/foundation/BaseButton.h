#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

// A button that does one thing: the tap of the Button on the same node runs OnButtonClicked,
// while this component is enabled.
class BaseButton : public platform::Component {
protected:
    // The action; runs once per tap while enabled.
    virtual void OnButtonClicked() = 0;

    // A subclass overriding these calls the base version first.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    platform::Ref<platform::Button> _selfButton;

private:
    platform::ScopedConnection _click;
};

}  // namespace Velmora2::UI
