/*
 * Passes on clicks of the Button on its own node as Clicked while the component is enabled, and
 * puts the sprite it is given on the Image found in Awake.
 */
#include "ui/ShopTabButton.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void ShopTabButton::Awake() {
    _image = GetComponent<platform::Image>();
    _button = GetComponent<platform::Button>();
}

void ShopTabButton::OnEnable() {
    if (platform::Button* button = _button.get()) _click = button->onClick.Connect(this, &ShopTabButton::OnButtonClicked);
}

void ShopTabButton::OnDisable() { _click.Disconnect(); }

void ShopTabButton::Render(std::shared_ptr<platform::Texture> sprite) {
    platform::Image* image = _image.get();
    if (!image) return;
    image->SetSprite(std::move(sprite));
}

}  // namespace Velmora2::UI
