#pragma once
#include "platform/core/Math.h"
#include "platform/core/Tween.h"

namespace platform {

class CanvasGroup;
class Graphic;

// Tweens of interface looks, bound to the component (they die with it).
TweenHandle DOFade(Graphic& graphic, float alpha, float duration);   // Image, Text, any Graphic
TweenHandle DOFade(CanvasGroup& group, float alpha, float duration);
TweenHandle DOColor(Graphic& graphic, Color to, float duration);

}  // namespace platform
