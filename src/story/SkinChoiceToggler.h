#pragma once
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SkinChangerButton;
class SkinChangerUnit;
class SkinToggler;
class UnitViewHandler;
class PhraseViewer;
class VariantButton;
namespace Velmora2::Castomization {
class SkinPreset;
}

// The outfit-choice side of the heroine's skin toggler: a tapped outfit option is tried on
// (unsaved) and its confirmation opened; a confirmed and paid one is marked bought (price 0,
// persisted) and saved on the heroine before the unit view handler takes it as the choice.
// Wiring (before the node wakes): SetViewHandler, SetSkinToggler (the stage's, whose heroine
// it dresses).
class SkinChoiceToggler : public platform::Component {
public:
    void SetViewHandler(UnitViewHandler* handler) { _viewHandler = handler; }
    void SetPhraseViewer(PhraseViewer* phrases);
    void SetSkinToggler(SkinToggler* toggler) { _skinToggler = toggler; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSkinChangerDetected(const SkinChangerUnit& unit);
    void OnSkinChangerButtonSpawned(SkinChangerButton* button);
    void OnFirebaseKeyForSkinFound(const std::string& key);
    void OnSkinChangerUnitCompleted(const SkinChangerUnit& unit, int index);
    void OnSkinChosenToView(SkinChangerButton* button);
    void OnVariantChosen(int index, VariantButton* button);
    void ShowSkinChangerMenu(const Velmora2::Castomization::SkinPreset* preset, SkinChangerButton* button,
                             const std::string& FbKey);

    platform::Ref<UnitViewHandler> _viewHandler;
    Handed<PhraseViewer> _phrases;
    platform::Ref<SkinToggler> _skinToggler;
    std::vector<platform::Ref<SkinChangerButton>> _buttons;
    std::vector<std::string> _firebaseKeys;
    const SkinChangerUnit* _unit = nullptr;  // content outlives the scene
    std::vector<platform::ScopedConnection> _connections;        // to the view handler while enabled
    std::vector<platform::ScopedConnection> _buttonConnections;  // to the outfit buttons until one is chosen
};
