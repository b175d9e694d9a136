/*
 * Keeps an on/off state, shows it through a checkmark and settles it with an optional group.
 * SetIsOn, SetIsOnWithoutNotify and taps go through Set, which applies the group's rules, while
 * the group switches its other toggles off through SetRaw. A toggle registers with its group when
 * enabled and leaves it when disabled or destroyed.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {

void Toggle::SetGraphic(Graphic* checkmark) {
    graphic_ = checkmark;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (group_) group_->Unregister(this);
    group_ = group;
    if (group_ && isActiveAndEnabled()) {
        group_->Register(this);
        // A toggle that joins while on wins: the others in the group go off and raise their
        // events.
        if (isOn_) group_->NotifyToggleOn(this, true);
    }
}

void Toggle::Awake() { ShowGraphic(); }

void Toggle::OnEnable() {
    if (!group_) return;
    group_->Register(this);
    if (isOn_) group_->NotifyToggleOn(this, true);
}

void Toggle::OnDisable() {
    if (group_) group_->Unregister(this);
}

void Toggle::OnDestroy() {
    if (group_) group_->Unregister(this);
}

void Toggle::OnClick(const PointerEventData&) { SetIsOn(!isOn_); }

void Toggle::Set(bool on, bool sendCallback) {
    bool grouped = group_ && group_->isActiveAndEnabled() && isActiveAndEnabled();
    if (on == isOn_) return;
    // The only toggle on in a group that needs one on stays on.
    if (!on && grouped && !group_->allowSwitchOff()) {
        // This toggle is still listed as on here, so the search has to skip it.
        bool another = false;
        for (Toggle* t : group_->ActiveToggles())
            if (t != this) another = true;
        if (!another) return;
    }
    // Stored before the group is told, so listeners of the toggles going off already find this one
    // on.
    isOn_ = on;
    ShowGraphic();
    // The others go off first, so a listener of this one sees the group settled.
    if (on && grouped) group_->NotifyToggleOn(this, sendCallback);
    if (sendCallback) onValueChanged.Raise(on);
}

void Toggle::SetRaw(bool on, bool sendCallback) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    if (sendCallback) onValueChanged.Raise(on);
}

void Toggle::ShowGraphic() {
    if (graphic_) graphic_->SetEnabled(isOn_);
}

}  // namespace platform
