#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class CanvasGroup;
class Text;
}  // namespace platform

namespace Velmora2::UI {

// Shows each toast (Toasts::Shown) for Seconds of real time over every screen, in the current
// language; a new one replaces the one on display. It fades out over its last FadeSeconds.
// Wiring: Wire(the panel's group, its label); the component's node stays active.
class ToastView : public platform::Component {
public:
    static constexpr float Seconds = 2.4f;
    static constexpr float FadeSeconds = 0.4f;

    void Wire(platform::CanvasGroup* panel, platform::Text* label);
    void Show(const std::string& key, int number);
    bool IsShown() const { return _left > 0; }
    std::string ShownText() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    platform::Ref<platform::CanvasGroup> _panel;
    platform::Ref<platform::Text> _label;
    platform::ScopedConnection _shown;
    float _left = 0;
};

}  // namespace Velmora2::UI
