#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Timer;

namespace Velmora2::UI {

// Shows the remaining time of one timer as text, refreshed every `_updateTime` real seconds;
// the text and its background are hidden while the timer does not run.
// Wiring: Wire(timer, format, text, background) before the node wakes.
class TimerView : public platform::Component {
public:
    void Wire(Timer* target, std::string timeFormat, platform::Text* text, platform::Image* background) {
        _targetTimer = target;
        _timeFormat = std::move(timeFormat);
        _textField = text;
        _background = background;
    }
    void SetUpdateTime(float seconds) { _updateTime = seconds; }

protected:
    void Update() override;

private:
    platform::Ref<Timer> _targetTimer;
    std::string _timeFormat = "hh\\:mm\\:ss";
    float _updateTime = 0.5f;
    platform::Ref<platform::Text> _textField;
    platform::Ref<platform::Image> _background;
    float _time = 0;
};

}  // namespace Velmora2::UI
