#pragma once
#include <string>
#include <utility>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "foundation/StoredKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "story/ReadingComforts.h"

namespace platform {
class Button;
class Node;
class Slider;
class Text;
class Toggle;
}  // namespace platform

namespace Velmora2::UI {

// One language's toggle of the settings menu.
class LanguageToggle : public platform::Component {
public:
    platform::Event<ConstantKeys::Languages> TurnedOn;

    void Wire(ConstantKeys::Languages language, platform::Toggle* toggle);
    ConstantKeys::Languages Language() const { return _language; }
    // On exactly for its own language, without the toggle's notification.
    void Render(ConstantKeys::Languages targetLanguage);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnToggleChanged(bool isOn);
    ConstantKeys::Languages _language = ConstantKeys::Languages::RU;
    platform::Ref<platform::Toggle> _toggle;
    platform::ScopedConnection _toggleChanged;
};

// The reader's comforts in the settings menu: an on/off toggle per comfort and a toggle per
// choice of the text speed and size. Any may be null.
struct ComfortControls {
    platform::Toggle* resumeAtLine = nullptr;
    platform::Toggle* history = nullptr;
    platform::Toggle* autoAndSkip = nullptr;
    platform::Toggle* tapCue = nullptr;
    std::vector<platform::Toggle*> textSpeed;  // Instant, Slow, Normal, Fast
    std::vector<platform::Toggle*> textSize;   // Small, Medium, Large
    platform::Node* page = nullptr;            // the page they are on, closed whenever the menu opens
};

// The settings menu: music and effect volumes, the language, two outside pages; it loads and
// applies the saved settings as the game starts and keeps the game-wide language index.
// It also keeps the reader's comforts: loaded into this run's comforts when the menu is first
// enabled (before any chapter starts), changed at once by its rows, and saved with the other
// settings. A comfort's key is written only once the player has chosen it (or it was saved
// before), so a player who never chose keeps the program's defaults. While this run plays as
// designed (ReadingComforts::OffForThisRun) the rows show and save the player's choices and
// the run is left alone.
class SettingsMenu : public platform::Component {
public:
    static constexpr const char* MUSIC_KEY = StoredKeys::MusicVolume.name.data();
    static constexpr const char* EFFECTS_KEY = StoredKeys::EffectsVolume.name.data();
    static constexpr const char* POLYTICS_REF = "https://velmora.example/privacy";
    static constexpr const char* OTHER_GAME_REF = "https://velmora.example/games/other";
    // The volume label's text before the per cent figure.
    static constexpr const char* VolumeKey = "UI_025";

    // The chosen language: RU from the start of a run (a RuntimeContext, which keeps it) until
    // the menu loads the saved language, then always the language set on the localization
    // table. Per-language lists (title pictures, language buttons) are authored RU, EN, ES and
    // indexed by it.
    static ConstantKeys::Languages CurrentLanguage();
    // Set only by the settings menu, together with the localization table's language.
    static void SetCurrentLanguage(ConstantKeys::Languages language);
    // A language for this run only ("RU", "EN" or "ES"): it is shown instead of the saved one,
    // and the saved one is kept unless the player chooses another in the menu.
    static void SetLanguageForThisRun(std::string code);

    // Mixer decibels of a slider value (0..10): 10 gives 0 dB, 0 gives -80 dB.
    static float Decibels(float value) { return (value - 10) * 8; }
    // The per cent a slider value reads as: its tenfold, truncated.
    static int Percent(float value) { return static_cast<int>(value * 10); }

    platform::Event<> Opened;
    void SetOpenClip(platform::AudioClipPtr clip) { _openClip = std::move(clip); }
    void SetClips(platform::AudioClipPtr languageClip, platform::AudioClipPtr soundChangeClip);
    // The controls; any may be null (a menu without them saves what it loaded).
    void Wire(platform::Slider* musicSlider, platform::Text* musicText, platform::Slider* effectsSlider,
              platform::Text* effectsText, std::vector<LanguageToggle*> languageToggles,
              platform::Button* polyticButton, platform::Button* otherGameButton);

    // Plays the opening clip, shows the menu, raises Opened.
    void Open();
    // Saves the settings and hides the menu.
    void Close();
    void ChangeLanguage(ConstantKeys::Languages targetLanguage);

    void WireComforts(const ComfortControls& controls);
    // The player's comforts as the menu shows them.
    const ReadingComforts& Comforts() const { return _comforts; }

    float MusicValue() const { return _musicValue; }
    float EffectsValue() const { return _effectsValue; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Load();
    void LoadOnce();
    void Save();
    void ChangeSound(float value, const char* mixerParameter, platform::Text* targetText);
    void RenderToggles();
    void OnMusicChanged(float value);
    void OnEffectsChanged(float value);
    void LoadComfortsOnce();
    void RenderComforts();
    void OnComfortToggled(size_t row, bool isOn);

    // One toggle of a comfort: the value it stands for when on (an on/off toggle stands for 0
    // when off as well).
    struct ComfortToggle {
        ReadingComforts::Field field;
        int value;
        bool onOff;
        platform::Ref<platform::Toggle> toggle;
    };

    platform::AudioClipPtr _openClip;
    platform::AudioClipPtr _languageClip;
    platform::AudioClipPtr _soundChangelip;
    std::vector<platform::Ref<LanguageToggle>> _languageToggles;
    platform::Ref<platform::Slider> _musicSlider;
    platform::Ref<platform::Slider> _effectsSlider;
    platform::Ref<platform::Text> _musicText;
    platform::Ref<platform::Text> _effectsText;
    platform::Ref<platform::Button> _polyticButton;
    platform::Ref<platform::Button> _otherGameButton;
    float _musicValue = 10;
    float _effectsValue = 10;
    // Until the first load nothing is saved, so an early close cannot overwrite the saves.
    bool _loaded = false;
    // While this run shows a language by launch option: the saved one ("" when none) is kept.
    bool _languageForThisRun = false;
    std::string _keptLanguage;
    std::vector<ComfortToggle> _comfortToggles;
    platform::Ref<platform::Node> _comfortPage;
    ReadingComforts _comforts;
    bool _comfortsLoaded = false;
    // Keys to write: saved before, or chosen in this run.
    ReadingComforts::FieldSet _comfortsToSave{};
    std::vector<platform::ScopedConnection> _connections;
};

}  // namespace Velmora2::UI
