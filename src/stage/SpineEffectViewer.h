#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "stage/SpineEffectTemplates.h"

class BackgroundSpineEffect;
class BackgroundViewer;

// Lays the unit's animated effect over the background picture; a new picture removes it.
//
// Wiring: SetBackgroundViewer(the background's viewer) — shown effects become its children and
// are drawn just above the picture. Templates come from templates() (skeleton files under
// "Effects/" unless registered otherwise). An effect asset should carry its template's name:
// that is how a repeated ShowEffect recognises the effect already shown.
class SpineEffectViewer : public platform::Component {
public:
    void SetBackgroundViewer(BackgroundViewer* viewer);
    SpineEffectTemplates& templates() { return _templates; }

    // Shows a copy of the effect's template, unless that effect is shown already. Another
    // effect shown before is removed first.
    void ShowEffect(const BackgroundSpineEffect& effect);
    // Removes the shown effect, if any.
    void HideEffect();

    // The effect copy now shown, or null.
    platform::Node* ShownEffect() const { return _effect.Exists() ? _effect.get() : nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool AlreadyShowed(const std::string& name) const;
    void Subscribe();

    platform::Ref<BackgroundViewer> _bgViewer;
    platform::ScopedConnection _backgroundChanged;
    platform::Ref<platform::Node> _effect;
    SpineEffectTemplates _templates;
};
