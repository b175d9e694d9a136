/*
 * Keeps the cast and the current character, and passes movement requests on to that character's
 * CharacterMover. A change of character is announced through CharacterChanged, which other stage
 * components use to follow along. The heroine's SkinInitializer is held separately, so she can be
 * redressed whoever is current.
 */
#include "stage/CharacterViewer.h"

#include "customization/SkinInitializer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "stage/CharacterMover.h"

void CharacterViewer::SetCharacters(std::vector<CharacterMover*> characters) {
    _characters.assign(characters.begin(), characters.end());
}

CharacterMover* CharacterViewer::CurrentCharacter() const { return _currentCharacter.get(); }

Velmora2::Castomization::SkinInitializer* CharacterViewer::Velmora() const { return _velmora.get(); }

void CharacterViewer::OnEnable() {
    // Only the first enable picks the opening character: the stage is hidden and shown again
    // around the wardrobe, and the character standing on stage must stay the current one.
    if (!_currentCharacter.Exists()) {
        if (_characters.empty() || !_characters.front())
            platform::Log::Error("CharacterViewer on " + node().name() + ": no characters");
        else
            _currentCharacter = _characters.front();
    }
    _velmora = node().GetComponentInChildren<Velmora2::Castomization::SkinInitializer>(true);
}

// Raised here and not in OnEnable, because listeners such as EmotionViewer connect in their own
// OnEnable and could miss an earlier call.
void CharacterViewer::Start() {
    if (_currentCharacter) CharacterChanged.Raise(_currentCharacter.get());
}

void CharacterViewer::InitCharacter(ConstantKeys::Characters name) {
    const std::string_view text = ConstantKeys::NameOf(name);
    if (text.empty()) return;
    if (_currentCharacter && _currentCharacter->node().name() == text) return;
    for (const auto& character : _characters) {
        if (!character.Exists() || character->node().name() != text) continue;
        // Set before the event is raised, so a listener that asks for CurrentCharacter already
        // gets the new one. The first match in cast order wins.
        _currentCharacter = character;
        CharacterChanged.Raise(character.get());
        return;
    }
}

void CharacterViewer::MoveCharacter(bool isAppearing) {
    if (!_currentCharacter) {
        platform::Log::Error("CharacterViewer on " + node().name() + ": no current character to move");
        return;
    }
    if (isAppearing)
        _currentCharacter->Appear();
    else
        _currentCharacter->Dissapear();
}

void CharacterViewer::Reset() {
    if (!_currentCharacter || !_currentCharacter->Finish()) {
        platform::Log::Error("CharacterViewer on " + node().name() + ": no current character to reset");
        return;
    }
    // A slide still running would carry the character back on stage after the jump.
    platform::DOKill(_currentCharacter->node());
    // Takes the marker's whole position, height included, whereas the mover's slides change only
    // x.
    _currentCharacter->node().SetPosition(_currentCharacter->Finish()->position());
}

void CharacterViewer::ReloadVelmora() {
    if (!_velmora) {
        platform::Log::Error("CharacterViewer on " + node().name() + ": no SkinInitializer to reload");
        return;
    }
    // The event follows as soon as the coroutine is started, without waiting for it to end.
    StartCoroutine(_velmora->ReloadSavedSkin());
    VelmoraReloading.Raise();
}
