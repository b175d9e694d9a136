#include "story/SkinChoiceToggler.h"

#include "customization/SkinInitializer.h"
#include "customization/SkinPreset.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "stage/SkinToggler.h"
#include "story/PhraseViewer.h"
#include "story/SkinChangerButton.h"
#include "story/SkinChangerUnit.h"
#include "story/UnitViewHandler.h"

void SkinChoiceToggler::OnEnable() {
    UnitViewHandler* handler = _viewHandler.get();
    if (!handler || _subscribed) return;
    handler->SkinChangerDetected.Add(this, &SkinChoiceToggler::OnSkinChangerDetected);
    handler->SkinChangerUnitCompleted.Add(this, &SkinChoiceToggler::OnSkinChangerUnitCompleted);
    handler->SkinChangerButtonSpawned.Add(this, &SkinChoiceToggler::OnSkinChangerButtonSpawned);
    handler->FirebaseKeyForSkinFound.Add(this, &SkinChoiceToggler::OnFirebaseKeyForSkinFound);
    _subscribed = true;
}

void SkinChoiceToggler::OnDisable() {
    UnitViewHandler* handler = _viewHandler.get();
    if (!handler || !_subscribed) return;
    handler->SkinChangerDetected.Remove(this, &SkinChoiceToggler::OnSkinChangerDetected);
    handler->SkinChangerUnitCompleted.Remove(this, &SkinChoiceToggler::OnSkinChangerUnitCompleted);
    handler->SkinChangerButtonSpawned.Remove(this, &SkinChoiceToggler::OnSkinChangerButtonSpawned);
    handler->FirebaseKeyForSkinFound.Remove(this, &SkinChoiceToggler::OnFirebaseKeyForSkinFound);
    _subscribed = false;
}

void SkinChoiceToggler::OnSkinChangerDetected(const SkinChangerUnit& unit) { _unit = &unit; }

void SkinChoiceToggler::OnSkinChangerButtonSpawned(SkinChangerButton* button) {
    if (!button) return;
    _buttons.emplace_back(button);
    button->SkinChosenToView.Add(this, &SkinChoiceToggler::OnSkinChosenToView);
    button->VariantChosen().Add(this, &SkinChoiceToggler::OnVariantChosen);
}

void SkinChoiceToggler::OnFirebaseKeyForSkinFound(const std::string& key) { _firebaseKeys.push_back(key); }

void SkinChoiceToggler::OnSkinChosenToView(SkinChangerButton* button) {
    if (!_unit || !button) return;
    const Velmora2::Castomization::SkinPreset* preset = _unit->GetSkinPreset(button->SkinIndex());
    if (!preset) return;
    if (SkinToggler* toggler = _skinToggler.get())
        if (auto* velmora = toggler->Velmora()) velmora->MergePreset(preset);
    const size_t index = static_cast<size_t>(button->SkinIndex());
    const std::string key = index < _firebaseKeys.size() ? _firebaseKeys[index] : std::string();
    ShowSkinChangerMenu(preset, button, key);
}

void SkinChoiceToggler::ShowSkinChangerMenu(const Velmora2::Castomization::SkinPreset* preset,
                                            SkinChangerButton* button, const std::string& FbKey) {
    if (PhraseViewer* viewer = Singleton<PhraseViewer>::Instance())
        viewer->ShowSkinChangePanel(preset->Price(), button, FbKey);
}

void SkinChoiceToggler::OnVariantChosen(int, VariantButton* chosen) {
    auto* button = dynamic_cast<SkinChangerButton*>(chosen);
    if (!_unit || !button) return;
    if (const Velmora2::Castomization::SkinPreset* preset = _unit->GetSkinPreset(button->SkinIndex())) {
        preset->Price(0);
        if (SkinToggler* toggler = _skinToggler.get())
            if (auto* velmora = toggler->Velmora()) velmora->MergePresetWithSave(preset);
    }
    for (const auto& ref : _buttons)
        if (SkinChangerButton* b = ref.get()) {
            b->SkinChosenToView.Remove(this, &SkinChoiceToggler::OnSkinChosenToView);
            b->VariantChosen().Remove(this, &SkinChoiceToggler::OnVariantChosen);
        }
}

void SkinChoiceToggler::OnSkinChangerUnitCompleted(const SkinChangerUnit& unit, int index) {
    if (SkinToggler* toggler = _skinToggler.get())
        if (auto* velmora = toggler->Velmora()) velmora->MergePresetWithSave(unit.GetSkinPreset(index));
}
