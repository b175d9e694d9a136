/*
 * Polls the timer each frame to show or hide the display, but rewrites the text only at intervals.
 */
#include "ui/TimerView.h"

#include "economy/Timer.h"
#include "platform/core/Time.h"

namespace Velmora2::UI {

void TimerView::Update() {
    Timer* timer = _targetTimer.get();
    const bool running = timer && timer->IsRunning();
    if (platform::Text* text = _textField.get()) text->SetEnabled(running);
    if (platform::Image* background = _background.get()) background->SetEnabled(running);
    if (!running) return;
    // With 0.5 and frames of 0.2 s, _time reaches 0.6 after three frames and the fourth rewrites
    // the text.
    if (_time > _updateTime) {
        _time = 0;
        if (platform::Text* text = _textField.get()) text->SetText(timer->GetRemainingTime(_timeFormat));
    } else {
        _time += platform::Time::unscaledDeltaTime();
    }
}

}  // namespace Velmora2::UI
