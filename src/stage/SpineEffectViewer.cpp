/*
 * Keeps at most one effect copy, held in _effect, as a child of the background viewer's node.
 * ShowEffect removes the old copy, asks the templates for a new one and matches its drawing order
 * to the picture. Subscribe ties HideEffect to BackgroundChanged, so the effect goes when the
 * picture does.
 */
#include "stage/SpineEffectViewer.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawable.h"
#include "content/BackgroundSpineEffect.h"
#include "stage/BackgroundViewer.h"

using namespace platform;

void SpineEffectViewer::SetBackgroundViewer(BackgroundViewer* viewer) {
    _bgViewer = viewer;
    // While disabled, only the viewer is stored; OnEnable subscribes later.
    if (isActiveAndEnabled()) Subscribe();
}

void SpineEffectViewer::OnEnable() { Subscribe(); }

void SpineEffectViewer::OnDisable() { _backgroundChanged.Disconnect(); }

void SpineEffectViewer::Subscribe() {
    // Dropping the old connection first keeps a replaced viewer from still hiding effects.
    _backgroundChanged.Disconnect();
    if (!_bgViewer.Exists()) return;  // wired after being added; ShowEffect reports a viewer never wired
    _backgroundChanged = _bgViewer->BackgroundChanged.Connect(this, &SpineEffectViewer::HideEffect);
}

bool SpineEffectViewer::AlreadyShowed(const std::string& name) const {
    return _effect.Exists() && _effect->name() == name;
}

void SpineEffectViewer::ShowEffect(const BackgroundSpineEffect& effect) {
    if (AlreadyShowed(effect.Effect())) return;
    if (!_bgViewer.Exists()) {
        Log::Error("Effect \"" + effect.name() + "\" not shown: no background viewer");
        return;
    }
    // Replaced, not stacked: an untracked copy would stay on every later picture.
    HideEffect();
    Node* copy = _templates.Instantiate(effect, &_bgViewer->node());
    // The previous effect is already gone here, so a template that fails to load leaves the
    // picture bare.
    if (!copy) return;
    if (auto* picture = _bgViewer->GetComponent<SpriteRenderer>())
        for (WorldDrawable* drawable : copy->GetComponentsInChildren<WorldDrawable>(true))
            drawable->SetSortingOrder(picture->sortingOrder());
    _effect = copy;
}

void SpineEffectViewer::HideEffect() {
    // The copy may have been destroyed together with the background node, its parent.
    if (_effect.Exists()) platform::Destroy(_effect.get());
    _effect.Reset();
}
