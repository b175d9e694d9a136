#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {

// A book's reading progress: "<UI_007> n <UI_006> total" and a slider at n / total, where n
// counts chapters from 1.
// Wiring: Wire(label, slider).
class BookProgressView : public platform::Component {
public:
    void Wire(platform::Text* label, platform::Slider* slider) {
        _progressLabel = label;
        _progressSlider = slider;
    }
    void Render(int currentChapter, int maxChapter);
    void Close();

private:
    platform::Ref<platform::Text> _progressLabel;
    platform::Ref<platform::Slider> _progressSlider;
};

}  // namespace Velmora2::UI
