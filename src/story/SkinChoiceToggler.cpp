/*
 * Carries an outfit choice from preview to saved outfit. The view handler's events supply the
 * unit, its buttons and their analytics keys; a button's preview event dresses the heroine without
 * saving and opens the confirmation, and its VariantChosen, raised after payment, saves the
 * outfit. The button's SkinIndex ties the steps together, picking both the preset and the key.
 * OnSkinChangerDetected has to set _unit first, as both button handlers return without it.
 */
#include "story/SkinChoiceToggler.h"

#include "customization/SkinInitializer.h"
#include "content/SkinPreset.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "stage/SkinToggler.h"
#include "story/PhraseViewer.h"
#include "story/SkinChangerButton.h"
#include "content/SkinChangerUnit.h"
#include "story/UnitViewHandler.h"

void SkinChoiceToggler::SetPhraseViewer(PhraseViewer* phrases) { _phrases.Set(phrases); }

// Connects to the handler held at this moment; with none set, nothing is connected until the next
// enable.
void SkinChoiceToggler::OnEnable() {
    UnitViewHandler* handler = _viewHandler.get();
    if (!handler) return;
    _connections.push_back(handler->SkinChangerDetected.Connect(this, &SkinChoiceToggler::OnSkinChangerDetected));
    _connections.push_back(handler->SkinChangerUnitCompleted.Connect(this, &SkinChoiceToggler::OnSkinChangerUnitCompleted));
    _connections.push_back(handler->SkinChangerButtonSpawned.Connect(this, &SkinChoiceToggler::OnSkinChangerButtonSpawned));
    _connections.push_back(handler->FirebaseKeyForSkinFound.Connect(this, &SkinChoiceToggler::OnFirebaseKeyForSkinFound));
}

void SkinChoiceToggler::OnDisable() {
    _connections.clear();
}

void SkinChoiceToggler::OnSkinChangerDetected(const SkinChangerUnit& unit) { _unit = &unit; }

void SkinChoiceToggler::OnSkinChangerButtonSpawned(SkinChangerButton* button) {
    if (!button) return;
    _buttons.emplace_back(button);
    _buttonConnections.push_back(button->SkinChosenToView.Connect(this, &SkinChoiceToggler::OnSkinChosenToView));
    _buttonConnections.push_back(button->VariantChosen().Connect(this, &SkinChoiceToggler::OnVariantChosen));
}

void SkinChoiceToggler::OnFirebaseKeyForSkinFound(const std::string& key) { _firebaseKeys.push_back(key); }

void SkinChoiceToggler::OnSkinChosenToView(SkinChangerButton* button) {
    if (!_unit || !button) return;
    const Velmora2::Castomization::SkinPreset* preset = _unit->GetSkinPreset(button->SkinIndex());
    if (!preset) return;
    // MergePreset dresses her for the preview; the saving call waits for OnVariantChosen.
    if (SkinToggler* toggler = _skinToggler.get())
        if (auto* velmora = toggler->Velmora()) velmora->MergePreset(preset);
    const size_t index = static_cast<size_t>(button->SkinIndex());
    // An option beyond the collected keys goes on with an empty key.
    const std::string key = index < _firebaseKeys.size() ? _firebaseKeys[index] : std::string();
    ShowSkinChangerMenu(preset, button, key);
}

void SkinChoiceToggler::ShowSkinChangerMenu(const Velmora2::Castomization::SkinPreset* preset,
                                            SkinChangerButton* button, const std::string& FbKey) {
    if (PhraseViewer* viewer = _phrases.get())
        viewer->ShowSkinChangePanel(preset->Price(), button, FbKey);
}

void SkinChoiceToggler::OnVariantChosen(int, VariantButton* chosen) {
    auto* button = dynamic_cast<SkinChangerButton*>(chosen);
    if (!_unit || !button) return;
    if (const Velmora2::Castomization::SkinPreset* preset = _unit->GetSkinPreset(button->SkinIndex())) {
        // At price 0 a later preview of this preset gets the free confirmation.
        preset->Price(0);
        if (SkinToggler* toggler = _skinToggler.get())
            if (auto* velmora = toggler->Velmora()) velmora->MergePresetWithSave(preset);
    }
    // Once one option is chosen, the others can no longer open a preview or save an outfit through
    // this object.
    _buttonConnections.clear();
}

// Saves by the unit and index the event brings, without _unit or a button, and leaves the price
// alone.
void SkinChoiceToggler::OnSkinChangerUnitCompleted(const SkinChangerUnit& unit, int index) {
    if (SkinToggler* toggler = _skinToggler.get())
        if (auto* velmora = toggler->Velmora()) velmora->MergePresetWithSave(unit.GetSkinPreset(index));
}
