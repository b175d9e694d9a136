#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

// A clickable control. Pointer routing (which press reaches which button) and drawing come
// from the interface layer; Click() is what a routed press calls.
class Button : public Component {
public:
    Event<> onClick;
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Raises onClick when interactable and active; exceptions from handlers are reported to the
    // engine and do not escape. Returns whether the click was delivered.
    bool Click();
private:
    bool interactable_ = true;
};

}  // namespace platform
