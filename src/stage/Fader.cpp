/*
 * Fades a black image in and out, one tween at a time, and switches whether it takes presses.
 * FadeIn turns catching on at its start and FadeOut turns it off only at its end, so presses stay
 * blocked in the dark stretch between them. Both return the tween, or an empty handle when there
 * is no image.
 */
#include "stage/Fader.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITweens.h"

using namespace platform;

void Fader::Awake() {
    SimpleSingleton<Fader>::Awake();
    if (Instance() != this) return;  // a surplus copy: its node is being removed
    _fader = GetComponent<Image>();
    if (!_fader.Exists()) Log::Error("Fader on \"" + node().name() + "\" has no Image; fades do nothing");
    FadeOut(1);
}

TweenHandle Fader::FadeOut(float duration) {
    // Completing the old fade now keeps its end step from running during the new one. The cover
    // then starts from full black whatever its alpha was, as FadeIn starts from clear.
    if (_faderTween.IsActive()) _faderTween.Kill(true);
    if (!_fader.Exists()) return {};
    _fader->SetColor(Color::Black());
    TweenHandle tween = DOFade(*_fader, 0, duration > 0 ? duration : 0);
    Ref<Image> cover = _fader;
    tween->OnComplete([cover] {
        if (cover.Exists()) cover->SetRaycastTarget(false);
    });
    _faderTween = tween;
    return tween;
}

TweenHandle Fader::FadeIn(float duration) {
    // Finish the running fade before catching presses: a fade-out's completion lets them
    // through again, which must not win over a screen turning black.
    if (_faderTween.IsActive()) _faderTween.Kill(true);
    if (!_fader.Exists()) return {};
    _fader->SetRaycastTarget(true);
    _fader->SetColor({0, 0, 0, 0});
    TweenHandle tween = DOFade(*_fader, 1, duration > 0 ? duration : 0);
    _faderTween = tween;
    return tween;
}

bool Fader::CatchesInput() const { return _fader.Exists() && _fader->raycastTarget(); }

float Fader::Alpha() const { return _fader.Exists() ? _fader->alpha() : 0; }

Fader* Fader::CreateLayer(int sortingOrder, std::string name) {
    Node* root = CreateNode(name + " Canvas");
    root->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    Node* cover = root->CreateChild(std::move(name));
    cover->rect() = RectLayout::Stretched();
    cover->AddComponent<Image>()->SetColor(Color::Black());
    Fader* fader = cover->AddComponent<Fader>();
    // When an earlier Fader holds the singleton, the canvas just built is removed and the caller
    // gets the earlier one, so the name and sorting order passed in have no effect.
    if (Instance() != fader) {
        platform::Destroy(root);  // one cover for the whole run
        return Instance();
    }
    return fader;
}

void Fader::CheckWiring(WiringReport& report) const {
    report.Need(*this, _fader.Exists() || GetComponent<platform::Image>(), "Image");
}
