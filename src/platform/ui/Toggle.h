#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Graphic;
class ToggleGroup;

// An on/off control: a tap flips it (a toggle in a group that forbids switching off stays on).
// The checkmark graphic is enabled exactly while the toggle is on. The toggle's node needs a
// raycast target (its background Image) to be tapped.
class Toggle : public PointerHandler {
public:
    Event<bool> onValueChanged;  // raised only when the value actually changes

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* checkmark);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }

    bool IsInteractable() const override { return interactable_; }
    void OnClick(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool sendCallback);
    void SetRaw(bool on, bool sendCallback);  // no group rules (the group itself calls this)
    void ShowGraphic();
    friend class ToggleGroup;

    bool isOn_ = false;
    bool interactable_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace platform
