#pragma once
#include <vector>

#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class CharacterMover;
namespace Velmora2::Castomization {
class SkinInitializer;
}

// The stage's cast and which character is current. The first character is current when the
// stage starts; CharacterChanged announces it on the first frame and on every change.
//
// Wiring: add it to the stage node, whose descendants include the heroine (her SkinInitializer
// is found there when enabled), passing the cast to the constructor or SetCharacters before the
// node becomes active. EmotionViewer and ReflectedLightViewer listen to CharacterChanged.
class CharacterViewer : public platform::Component {
public:
    CharacterViewer() = default;
    explicit CharacterViewer(std::vector<CharacterMover*> characters) { SetCharacters(std::move(characters)); }

    void SetCharacters(std::vector<CharacterMover*> characters);

    // Makes the character whose node is named `name` current; the current one, an unnamed value
    // or a name no character carries changes nothing.
    void InitCharacter(ConstantKeys::Characters name);
    void MoveCharacter(bool isAppearing);
    // Puts the current character off stage at once.
    void Reset();
    // Redresses the heroine in the saved outfit one frame from now.
    void ReloadVelmora();

    CharacterMover* CurrentCharacter() const;
    Velmora2::Castomization::SkinInitializer* Velmora() const;

    platform::Event<CharacterMover*> CharacterChanged;
    // Raised as the heroine is redressed from her saved outfit (as when the wardrobe closes).
    platform::Event<> VelmoraReloading;

protected:
    void OnEnable() override;
    void Start() override;

private:
    std::vector<platform::Ref<CharacterMover>> _characters;
    platform::Ref<Velmora2::Castomization::SkinInitializer> _velmora;
    platform::Ref<CharacterMover> _currentCharacter;
};
