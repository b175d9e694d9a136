/*
 * Looks up the Button on its own node once, in Awake, and holds the click connection from enable
 * to disable; without a Button it logs an error and stays idle.
 */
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
    if (_selfButton)
        _click = _selfButton->onClick.Connect(static_cast<BaseButton*>(this), &BaseButton::OnButtonClicked);
}

void BaseButton::OnDisable() { _click.Disconnect(); }

}  // namespace Velmora2::UI
