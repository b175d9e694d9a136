#pragma once
#include <memory>

#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace Velmora2::UI {

// One tab button of the shop: tells its click and names the node of its tab's content.
// Wiring (before the node wakes): SetTargetContent; an Image and a Button on the same node.
class ShopTabButton : public platform::Component {
public:
    platform::Event<> Clicked;

    void SetTargetContent(platform::Node* content) { _targetContent = content; }
    platform::Node* TargetContent() const { return _targetContent; }
    void Render(std::shared_ptr<platform::Texture> sprite);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnButtonClicked() { Clicked.Raise(); }

    platform::Node* _targetContent = nullptr;
    platform::Ref<platform::Image> _image;
    platform::Ref<platform::Button> _button;
    platform::ScopedConnection _click;
};

}  // namespace Velmora2::UI
