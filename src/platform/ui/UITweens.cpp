/*
 * Starts opacity and colour tweens by handing the tween functions a getter and a setter for the
 * component.
 */
#include "platform/ui/UITweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace platform {

TweenHandle DOFade(Graphic& graphic, float alpha, float duration) {
    // The lambdas copy this pointer, so they stay valid after the function returns; the component
    // is also passed as the tween's owner.
    Graphic* g = &graphic;
    return TweenFloat(g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

TweenHandle DOFade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return TweenFloat(g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

TweenHandle DOColor(Graphic& graphic, Color to, float duration) {
    Graphic* g = &graphic;
    return TweenColor(g, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration);
}

}  // namespace platform
