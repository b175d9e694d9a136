#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "platform/core/Containers.h"

class AudioData;
class BackgroundMovementData;
class BackgroundSpineEffect;
class BackgroundsData;
class StoryContentLoader;
namespace Velmora2::Castomization { class SkinPreset; }

// One step of the story: phrases read one tap at a time, and the staging of the whole unit.
// Loaded content is shared read-only; every read stays inside its list (an index outside it
// logs an error and gives a safe default).
class StoryUnit {
public:
    StoryUnit() = default;
    virtual ~StoryUnit() = default;

    // Public fields of the data model.
    std::vector<std::string> LocalizationKeys;
    std::vector<std::string> Phrases;
    std::string UnitBackground;
    std::string SoundEffect;
    std::string Music;

    const std::string& name() const { return _name; }

    int Lenght() const { return static_cast<int>(Phrases.size()); }
    const std::string& Background() const { return UnitBackground; }
    ConstantKeys::Characters Character() const { return _character; }
    bool ShowCharacterOnStart() const { return _showCharacterOnStart; }
    bool HideCharacterOnFinish() const { return _hideCharacterOnFinish; }
    bool FadeIn() const { return _fadeIn; }
    bool FadeOut() const { return _fadeOut; }
    bool LastUnitInPart() const { return _lastUnitInPart; }
    const BackgroundMovementData* BackgroundMoveData() const { return _bgMoveData; }
    const ::BackgroundSpineEffect* BackgroundSpineEffect() const { return _bgSpineEffect; }
    const Velmora2::Castomization::SkinPreset* Skin() const { return _skin; }
    bool PlaySoundOnFinish() const { return _playSoundOnFinish; }
    bool NeedCustomizationTutorial() const { return _needCustomizationTutorial; }

    // True when there is exactly one emotion per phrase.
    bool HasEmotions() const { return _emotions.size() == Phrases.size(); }
    // The authored text; "" (logged) outside the list.
    const std::string& GetPhrase(int index) const;
    // The text of the phrase's key in the current language; "" and "Localization not found"
    // when the phrase has no key.
    std::string GetLocalizedPhrase(int index) const;
    // `normal` (logged) outside the list.
    ConstantKeys::Emotions GetEmotion(int index) const;
    // `Author` beyond the list's end.
    ConstantKeys::PhraseTypes GetType(int index) const;
    // "" beyond the list's end.
    const std::string& GetFirebaseKey(int index) const;

    // Content-tool operations; the loader runs PrepareUnit on every unit it loads.
    void PrepareUnit();
    void InitKeys();
    void FillKey(int index, std::string key);
    bool KeyFilled(int index) const;

    // The names PrepareUnit offers for UnitBackground, SoundEffect and Music.
    // They are the catalogues' own lists (or one shared list per `_background` value), not copies.
    const std::vector<std::string>& BackgroundNames() const { return *_backgroundNames; }
    const std::vector<std::string>& SoundEffectNames() const { return *_soundEffectName; }
    const std::vector<std::string>& MusicNames() const { return *_musicName; }

protected:
    // Phrase types and emotions stay inside the unit: a chapter has thousands of units with a
    // handful of phrases each.
    template <class T, size_t N>
    using SmallList = platform::SmallList<T, N>;

    StoryUnit(const StoryUnit&) = default;
    StoryUnit& operator=(const StoryUnit&) = default;

    // Logs a content error about this unit (an index outside one of its lists).
    void ReportOutOfRange(const char* list, int index, size_t size) const;

private:
    static const std::vector<std::string>& NoNames();

private:
    friend class StoryContentLoader;
    std::string _name;
    SmallList<ConstantKeys::PhraseTypes, 6> _types;
    SmallList<ConstantKeys::Emotions, 6> _emotions;
    const BackgroundsData* _bgData = nullptr;
    ConstantKeys::Characters _character = ConstantKeys::Characters::Velmora;
    bool _showCharacterOnStart = false;
    bool _hideCharacterOnFinish = false;
    bool _fadeIn = false;
    bool _fadeOut = false;
    bool _lastUnitInPart = false;
    const BackgroundMovementData* _bgMoveData = nullptr;
    const ::BackgroundSpineEffect* _bgSpineEffect = nullptr;
    const AudioData* _soundEffectsData = nullptr;
    bool _playSoundOnFinish = false;
    const AudioData* _backgroundMusicData = nullptr;
    const Velmora2::Castomization::SkinPreset* _skin = nullptr;
    std::vector<std::string> _firebaseAnalyticsKeys;
    bool _needCustomizationTutorial = false;
    ConstantKeys::Backgrounds _background = ConstantKeys::Backgrounds::OP_Velmora_stair_night;
    ConstantKeys::PhraseTypes _type = ConstantKeys::PhraseTypes::Thought;
    const std::vector<std::string>* _backgroundNames = &NoNames();
    const std::vector<std::string>* _soundEffectName = &NoNames();
    const std::vector<std::string>* _musicName = &NoNames();
    std::vector<std::string> _reflectedLight;
    std::vector<std::string> _individualEmotions;
};
