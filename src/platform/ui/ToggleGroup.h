#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class Toggle;

// Keeps at most one of its toggles on; without allowSwitchOff, also at least one once any has
// been on (the one that is on cannot be turned off by itself).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // the toggles that are on
    // Turns every toggle off (only allowed with allowSwitchOff), notifying or not.
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // `toggle` just turned on: the others go off, notifying like the change that caused it.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback);
    std::vector<Ref<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace platform
