#pragma once
#include <utility>

#include "foundation/ConstantKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Velmora2::UI {

// The settings menu: the game-wide language index, and the menu as a screen of the menu layer.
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
    // Saves what the menu holds (it holds no setting of its own: Save keeps nothing) and hides it.
    void Close();

private:
    void Save();
    platform::AudioClipPtr _openClip;
};

}  // namespace Velmora2::UI
