/*
 * Holds references to the registered toggles and, when one goes on, switches the others off
 * through SetRaw.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform {

void ToggleGroup::Register(Toggle* toggle) {
    for (auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Also drops references that have become empty.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    auto snapshot = toggles_;  // handlers may regroup toggles
    for (auto& t : snapshot)
        if (t && t->isOn()) t->SetRaw(false, sendCallback);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // SetRaw can raise events whose handlers register or unregister toggles, which would
    // invalidate a loop over toggles_ itself. References in the copy may empty meanwhile, so each
    // is tested again.
    auto snapshot = toggles_;
    for (auto& t : snapshot)
        if (t && t.get() != toggle && t->isOn()) t->SetRaw(false, sendCallback);
}

}  // namespace platform
