#include "foundation/BaseButton.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace Velmora2::UI {

void BaseButton::Awake() {
    _selfButton = GetComponent<platform::Button>();
    if (!_selfButton)
        platform::Log::Error(TypeName() + " on node \"" + node().name() +
                             "\" has no Button to listen to; it will never act");
}

void BaseButton::OnEnable() {
    // The flag keeps one listener however often enable and disable alternate.
    if (!_selfButton || listening_) return;
    _selfButton->onClick.Add(static_cast<BaseButton*>(this), &BaseButton::OnButtonClicked);
    listening_ = true;
}

void BaseButton::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (_selfButton) _selfButton->onClick.Remove(static_cast<BaseButton*>(this), &BaseButton::OnButtonClicked);
}

}  // namespace Velmora2::UI
