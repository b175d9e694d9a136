/*
 * Shows short messages raised through Toasts::Shown. Show fills in the localized text and sets the
 * countdown in _left; Update runs it down in unscaled time, fades the panel near the end and then
 * hides it. A message arriving meanwhile replaces the shown one and restarts the countdown.
 */
#include "ui/ToastView.h"

#include <algorithm>

#include "foundation/Toasts.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {

void ToastView::Wire(platform::CanvasGroup* panel, platform::Text* label) {
    _panel = panel;
    _label = label;
    if (panel) panel->node().SetActive(false);
}

void ToastView::Awake() {
    _shown = Toasts::Shown.Connect(*this, [this](const std::string& key, int number) { Show(key, number); });
}

void ToastView::OnDestroy() { _shown = {}; }

void ToastView::Show(const std::string& key, int number) {
    std::string text = platform::LocalizationTable::Localize(key);
    const std::string value = std::to_string(number);
    // The search goes on behind each inserted number until no placeholder is left: with 5, "{0} of
    // {0}" becomes "5 of 5".
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    if (platform::Text* label = _label.get()) label->SetText(text);
    if (platform::CanvasGroup* panel = _panel.get()) {
        panel->SetAlpha(1);
        panel->node().SetActive(true);
    }
    _left = Seconds;
}

std::string ToastView::ShownText() const {
    const platform::Text* label = _label.get();
    return IsShown() && label ? label->text() : std::string();
}

void ToastView::Update() {
    if (_left <= 0) return;
    _left -= platform::Time::unscaledDeltaTime();
    platform::CanvasGroup* panel = _panel.get();
    if (!panel) return;
    if (_left <= 0) {
        panel->node().SetActive(false);
        return;
    }
    // With more than FadeSeconds left the ratio exceeds 1 and is capped at full opacity; at half
    // of FadeSeconds alpha is 0.5.
    panel->SetAlpha(std::min(1.0f, _left / FadeSeconds));
}

}  // namespace Velmora2::UI
