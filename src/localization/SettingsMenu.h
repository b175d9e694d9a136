#pragma once
#include <utility>

#include "foundation/ConstantKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Velmora2::UI {

// The settings menu. For now it carries only the game-wide language index; the menu itself
// (volumes, language buttons, links) is added to this class.
class SettingsMenu : public platform::Component {
public:
    // The chosen language: RU from the start of a run (a RuntimeContext, which keeps it) until
    // the menu loads the saved language, then always the language set on the localization
    // table. Per-language lists (title pictures, language buttons) are authored RU, EN, ES and
    // indexed by it.
    static ConstantKeys::Languages CurrentLanguage();
    // Set only by the settings menu, together with the localization table's language.
    static void SetCurrentLanguage(ConstantKeys::Languages language);

    // The menu as a screen of the menu layer. Wiring: put it on the menu's node; SetOpenClip
    // names the clip played on every opening. Opened is raised after the menu has been shown.
    platform::Event<> Opened;
    void SetOpenClip(platform::AudioClipPtr clip) { _openClip = std::move(clip); }
    // Plays the opening clip, shows the menu, raises Opened.
    void Open();
    // Saves the settings and hides the menu. There are no settings to save yet: the volumes
    // and the language are added with the rest of the menu.
    void Close();

private:
    void Save();
    platform::AudioClipPtr _openClip;
};

}  // namespace Velmora2::UI
