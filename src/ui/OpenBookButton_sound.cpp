/*
 * Plays the opening clip on a press, and does nothing without a clip or a SoundPlayer.
 */
#include "ui/OpenBookButton_sound.h"

#include "foundation/Singleton.h"
#include "stage/SoundPlayer.h"

namespace Velmora2::UI {

void OpenBookButton_sound::OnButtonClicked() {
    if (!_openBookClip) return;
    if (SoundPlayer* player = Singleton<SoundPlayer>::InstanceIfAny()) player->Play(_openBookClip);
}

}  // namespace Velmora2::UI
