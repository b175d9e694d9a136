#pragma once
#include <utility>

#include "foundation/BaseButton.h"
#include "platform/audio/AudioClip.h"

namespace Velmora2::UI {

// Adds the opening sound to the control that opens a book.
// Wiring: on the node of that control's Button; SetOpenBookClip.
class OpenBookButton_sound : public BaseButton {
public:
    void SetOpenBookClip(platform::AudioClipPtr clip) { _openBookClip = std::move(clip); }

protected:
    void OnButtonClicked() override;

private:
    platform::AudioClipPtr _openBookClip;
};

}  // namespace Velmora2::UI
