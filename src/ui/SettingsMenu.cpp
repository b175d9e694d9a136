/*
 * Loads the player's volumes, language and reading comforts, applies them as they change and
 * stores them when the menu closes. LoadOnce guards the volume and language load, and
 * LoadComfortsOnce guards the comforts, so opening, closing or starting in any order reads the
 * saved values before they can be overwritten. Controls are connected in OnEnable and dropped in
 * OnDisable; their handlers change members and the live mixer, language table or comforts, and
 * Save later writes the members out. The chosen language lives in the runtime context, apart from
 * any one menu.
 */
#include "ui/SettingsMenu.h"

#include "foundation/Singleton.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/services/IDevice.h"
#include "platform/services/Services.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "stage/SoundPlayer.h"

using platform::LocalizationTable;
using platform::PlayerPrefs;

namespace Velmora2::UI {

namespace {
// Held as runtime context state, so the static language functions work without a menu instance.
struct ChosenLanguage {
    ConstantKeys::Languages language = ConstantKeys::Languages::RU;
    std::string forThisRun;  // "" when the run follows the saved language
};

// A missing clip or sound player means silence, not an error.
void PlayClip(const platform::AudioClipPtr& clip) {
    if (!clip) return;
    if (SoundPlayer* player = Singleton<SoundPlayer>::InstanceIfAny()) player->Play(clip);
}

bool IsLanguage(const std::string& code) {
    ConstantKeys::Languages language{};
    return ConstantKeys::TryParse(code, language);
}
}  // namespace

void LanguageToggle::Wire(ConstantKeys::Languages language, platform::Toggle* toggle) {
    _language = language;
    _toggle = toggle;
}

// Set without notifying, since a raised change would come back through TurnedOn into
// ChangeLanguage, which renders the toggles again.
void LanguageToggle::Render(ConstantKeys::Languages targetLanguage) {
    if (platform::Toggle* toggle = _toggle.get()) toggle->SetIsOnWithoutNotify(targetLanguage == _language);
}

void LanguageToggle::OnEnable() {
    if (platform::Toggle* toggle = _toggle.get())
        _toggleChanged = toggle->onValueChanged.Connect(this, &LanguageToggle::OnToggleChanged);
}

void LanguageToggle::OnDisable() { _toggleChanged.Disconnect(); }

// Only the toggle going on counts; one going off names the language being left, and raising it
// would switch back.
void LanguageToggle::OnToggleChanged(bool isOn) {
    if (isOn) TurnedOn.Raise(_language);
}

ConstantKeys::Languages SettingsMenu::CurrentLanguage() {
    return platform::RuntimeContext::State<ChosenLanguage>().language;
}

void SettingsMenu::SetCurrentLanguage(ConstantKeys::Languages language) {
    platform::RuntimeContext::State<ChosenLanguage>().language = language;
}

// Load reads this code once, so it has to be set before the menu loads.
void SettingsMenu::SetLanguageForThisRun(std::string code) {
    platform::RuntimeContext::State<ChosenLanguage>().forThisRun = std::move(code);
}

void SettingsMenu::SetClips(platform::AudioClipPtr languageClip, platform::AudioClipPtr soundChangeClip) {
    _languageClip = std::move(languageClip);
    _soundChangelip = std::move(soundChangeClip);
}

// Only stores the references. Load fills the sliders and labels and OnEnable connects the
// controls, so this must come before both.
void SettingsMenu::Wire(platform::Slider* musicSlider, platform::Text* musicText, platform::Slider* effectsSlider,
                        platform::Text* effectsText, std::vector<LanguageToggle*> languageToggles,
                        platform::Button* polyticButton, platform::Button* otherGameButton) {
    _musicSlider = musicSlider;
    _musicText = musicText;
    _effectsSlider = effectsSlider;
    _effectsText = effectsText;
    _languageToggles.clear();
    for (LanguageToggle* toggle : languageToggles) _languageToggles.emplace_back(toggle);
    _polyticButton = polyticButton;
    _otherGameButton = otherGameButton;
}

// Flattens the controls into rows of a field and the value that lights the toggle. An on-off row
// uses 1, and a choice uses its index, so the third text size stands for 2. A null toggle is
// skipped without shifting the values of those after it.
void SettingsMenu::WireComforts(const ComfortControls& controls) {
    using F = ReadingComforts::Field;
    _comfortToggles.clear();
    auto onOff = [&](F field, platform::Toggle* toggle) {
        if (toggle) _comfortToggles.push_back({field, 1, true, toggle});
    };
    onOff(F::ResumeAtLine, controls.resumeAtLine);
    onOff(F::History, controls.history);
    onOff(F::AutoAndSkip, controls.autoAndSkip);
    onOff(F::TapCue, controls.tapCue);
    auto choices = [&](F field, const std::vector<platform::Toggle*>& toggles) {
        for (size_t i = 0; i < toggles.size(); ++i)
            if (toggles[i]) _comfortToggles.push_back({field, static_cast<int>(i), false, toggles[i]});
    };
    choices(F::TextSpeed, controls.textSpeed);
    choices(F::TextSize, controls.textSize);
    _comfortPage = controls.page;
    // The handlers hold row numbers of the list just rebuilt, so an active menu has to connect
    // again; OnEnable drops the old connections first.
    if (isActiveAndEnabled()) OnEnable();
}

void SettingsMenu::LoadComfortsOnce() {
    if (_comfortsLoaded) return;
    _comfortsLoaded = true;
    const bool asDesigned = ReadingComforts::OffForThisRun();
    // A run played as designed shows what the player would otherwise have.
    _comforts = ReadingComforts::Loaded(asDesigned ? ReadingComforts::PlayerDefaults() : ReadingComforts::Current(),
                                        &_comfortsToSave);
    // The loaded comforts go live only in a normal run; a run played as designed keeps them in
    // _comforts alone, for showing and saving.
    if (!asDesigned) ReadingComforts::Current() = _comforts;
}

void SettingsMenu::RenderComforts() {
    for (const ComfortToggle& row : _comfortToggles)
        if (platform::Toggle* toggle = row.toggle.get())
            toggle->SetIsOnWithoutNotify(_comforts.ValueOf(row.field) == row.value);
}

// Works on two copies: _comforts, which is shown and saved, and the current comforts, which the
// run reads. A refused value changes neither and marks nothing for saving.
void SettingsMenu::OnComfortToggled(size_t row, bool isOn) {
    if (row >= _comfortToggles.size()) return;
    const ComfortToggle& toggle = _comfortToggles[row];
    // A choice going off is the other choice of its row coming on.
    if (!toggle.onOff && !isOn) return;
    // An on-off row takes its value from the toggle, so history switched off gives 0; a choice row
    // carries its own, so the third text size gives 2.
    const int value = toggle.onOff ? (isOn ? 1 : 0) : toggle.value;
    LoadComfortsOnce();
    if (!_comforts.TrySet(toggle.field, value)) return;
    _comfortsToSave[static_cast<size_t>(toggle.field)] = true;
    // In a run played as designed the choice is still saved, but does not touch the run itself.
    if (!ReadingComforts::OffForThisRun()) ReadingComforts::Current().TrySet(toggle.field, value);
}

void SettingsMenu::OnEnable() {
    // Comes first so that the toggles are rendered from loaded values.
    LoadComfortsOnce();
    _connections.clear();
    RenderComforts();
    for (size_t i = 0; i < _comfortToggles.size(); ++i)
        if (platform::Toggle* toggle = _comfortToggles[i].toggle.get())
            _connections.push_back(toggle->onValueChanged.Connect([this, i](bool isOn) { OnComfortToggled(i, isOn); }));
    if (platform::Slider* slider = _musicSlider.get())
        _connections.push_back(slider->onValueChanged.Connect(this, &SettingsMenu::OnMusicChanged));
    if (platform::Slider* slider = _effectsSlider.get())
        _connections.push_back(slider->onValueChanged.Connect(this, &SettingsMenu::OnEffectsChanged));
    for (const auto& ref : _languageToggles)
        if (LanguageToggle* toggle = ref.get()) {
            // Shows the current language before listening to the toggle.
            toggle->Render(CurrentLanguage());
            _connections.push_back(toggle->TurnedOn.Connect(this, &SettingsMenu::ChangeLanguage));
        }
    if (platform::Button* button = _polyticButton.get())
        _connections.push_back(button->onClick.Connect([] { platform::Services::device().OpenAddress(POLYTICS_REF); }));
    if (platform::Button* button = _otherGameButton.get())
        _connections.push_back(
            button->onClick.Connect([] { platform::Services::device().OpenAddress(OTHER_GAME_REF); }));
}

void SettingsMenu::OnDisable() { _connections.clear(); }

// A menu left active in the scene loads here, which applies the saved volumes and language, and
// then hides itself.
void SettingsMenu::Start() {
    // Opened before its first frame: it stays open rather than closing under the player.
    if (_loaded) return;
    LoadOnce();
    Close();
}

void SettingsMenu::Open() {
    // Loading before the node goes active means OnEnable renders the loaded language, and Start
    // then finds the menu loaded and leaves it open.
    LoadOnce();
    // The comfort page may have been left showing, so each opening starts with it hidden.
    if (platform::Node* page = _comfortPage.get()) page->SetActive(false);
    PlayClip(_openClip);
    node().SetActive(true);
    Opened.Raise();
}

void SettingsMenu::Close() {
    // A close before the start-up (the router closing every menu) loads first, so it saves what
    // was saved rather than the defaults.
    LoadOnce();
    Save();
    node().SetActive(false);
}

void SettingsMenu::LoadOnce() {
    if (!_loaded) Load();
}

void SettingsMenu::Load() {
    _loaded = true;
    _musicValue = PlayerPrefs::GetFloat(MUSIC_KEY, 10);
    // Set without notifying, so that loading does not play the change clip through OnMusicChanged.
    if (platform::Slider* slider = _musicSlider.get()) slider->SetValueWithoutNotify(_musicValue);
    ChangeSound(_musicValue, MUSIC_KEY, _musicText.get());
    _effectsValue = PlayerPrefs::GetFloat(EFFECTS_KEY, 10);
    if (platform::Slider* slider = _effectsSlider.get()) slider->SetValueWithoutNotify(_effectsValue);
    ChangeSound(_effectsValue, EFFECTS_KEY, _effectsText.get());

    std::string saved = PlayerPrefs::GetString(ConstantKeys::GlobalKeys::LanguageSaveKey, "");
    // A saved value that names no language of the game is read as none saved.
    if (!IsLanguage(saved)) saved.clear();
    // With no usable saved language, the one the localization table already has is taken.
    std::string code = saved.empty() ? LocalizationTable::CurrentLanguage() : saved;
    const std::string& forThisRun = platform::RuntimeContext::State<ChosenLanguage>().forThisRun;
    _languageForThisRun = IsLanguage(forThisRun);
    // The run's language replaces the saved one on screen only. With "RU" saved and "EN" for this
    // run, the game shows EN, and Save writes RU back.
    if (_languageForThisRun) {
        _keptLanguage = saved;
        code = forThisRun;
    }
    ConstantKeys::Languages language = ConstantKeys::Languages::EN;
    // The saved and run codes were checked above, so only the table's own language can fail here,
    // and EN then stands in for it.
    if (!ConstantKeys::TryParse(code, language)) code = "EN";
    SetCurrentLanguage(language);
    RenderToggles();
    LocalizationTable::SetCurrentLanguage(code);
    // The labels were written before the language was known.
    ChangeSound(_musicValue, MUSIC_KEY, _musicText.get());
    ChangeSound(_effectsValue, EFFECTS_KEY, _effectsText.get());
}

// Writes only after a load, as the members hold no saved values before it. A language set just for
// this run is not written: the kept one is stored again, or nothing if none was saved.
void SettingsMenu::Save() {
    if (!_loaded) return;
    ReadingComforts::Save(_comforts, _comfortsToSave);
    PlayerPrefs::SetFloat(MUSIC_KEY, _musicValue);
    PlayerPrefs::SetFloat(EFFECTS_KEY, _effectsValue);
    if (!_languageForThisRun)
        PlayerPrefs::SetString(ConstantKeys::GlobalKeys::LanguageSaveKey, LocalizationTable::CurrentLanguage());
    else if (!_keptLanguage.empty())
        PlayerPrefs::SetString(ConstantKeys::GlobalKeys::LanguageSaveKey, _keptLanguage);
}

// The key passed in names the mixer parameter here and the saved preference in Load and Save, so
// changing a key affects both. The mixer and the label are each optional.
void SettingsMenu::ChangeSound(float value, const char* mixerParameter, platform::Text* targetText) {
    if (platform::AudioSystem* audio = platform::AudioSystem::CurrentOrNull())
        audio->mixer().SetFloat(mixerParameter, Decibels(value));
    if (targetText)
        targetText->SetText(LocalizationTable::Localize(VolumeKey) + " " + std::to_string(Percent(value)) + "%");
}

void SettingsMenu::RenderToggles() {
    for (const auto& ref : _languageToggles)
        if (LanguageToggle* toggle = ref.get()) toggle->Render(CurrentLanguage());
}

// Changes the live volume and the member only; the preference is written by Save when the menu
// closes.
void SettingsMenu::OnMusicChanged(float value) {
    PlayClip(_soundChangelip);
    _musicValue = value;
    ChangeSound(value, MUSIC_KEY, _musicText.get());
}

void SettingsMenu::OnEffectsChanged(float value) {
    PlayClip(_soundChangelip);
    _effectsValue = value;
    ChangeSound(value, EFFECTS_KEY, _effectsText.get());
}

void SettingsMenu::ChangeLanguage(ConstantKeys::Languages targetLanguage) {
    // A load after the choice would put the saved language back over it, so it has to happen
    // first.
    LoadOnce();
    SetCurrentLanguage(targetLanguage);
    // A choice by the player ends the run-only language, so Save stores the new one instead of the
    // kept one.
    _languageForThisRun = false;
    PlayClip(_languageClip);
    RenderToggles();
    LocalizationTable::SetCurrentLanguage(ConstantKeys::NameOf(targetLanguage));
    // The labels contain a localized word, so both are written again once the table has switched.
    ChangeSound(_musicValue, MUSIC_KEY, _musicText.get());
    ChangeSound(_effectsValue, EFFECTS_KEY, _effectsText.get());
}

}  // namespace Velmora2::UI
