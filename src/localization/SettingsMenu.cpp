#include "localization/SettingsMenu.h"

#include "foundation/Singleton.h"
#include "platform/core/Node.h"
#include "stage/SoundPlayer.h"

namespace Velmora2::UI {

ConstantKeys::Languages SettingsMenu::_currentLanguage = ConstantKeys::Languages::RU;

void SettingsMenu::Open() {
    if (_openClip)
        if (SoundPlayer* player = Singleton<SoundPlayer>::Instance()) player->Play(_openClip);
    node().SetActive(true);
    Opened.Raise();
}

void SettingsMenu::Close() {
    Save();
    node().SetActive(false);
}

void SettingsMenu::Save() {}

}  // namespace Velmora2::UI
