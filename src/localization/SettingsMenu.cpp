/*
 * Keeps the chosen language in the runtime context rather than in a menu instance, so it can be
 * read with no menu present. Open and Close switch the menu's own node on and off.
 */
#include "localization/SettingsMenu.h"

#include "foundation/Singleton.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "stage/SoundPlayer.h"

namespace Velmora2::UI {

namespace {
struct ChosenLanguage {
    ConstantKeys::Languages language = ConstantKeys::Languages::RU;
};
}  // namespace

ConstantKeys::Languages SettingsMenu::CurrentLanguage() {
    return platform::RuntimeContext::State<ChosenLanguage>().language;
}

void SettingsMenu::SetCurrentLanguage(ConstantKeys::Languages language) {
    platform::RuntimeContext::State<ChosenLanguage>().language = language;
}

void SettingsMenu::Open() {
    // The sound is optional: without a clip or a SoundPlayer the menu still opens.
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
