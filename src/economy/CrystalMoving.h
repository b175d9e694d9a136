#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"

namespace Velmora2::UI {

// One flying piece of a crystal fly-in: it moves to the target's position of the moment and
// reports its value there. Disabled in flight, it lands at once, so every piece is counted.
class CrystalMoving : public platform::Component {
public:
    platform::Event<int, CrystalMoving*> TargetReached;

    void SetEasing(platform::AnimationCurve easing) { _easing = std::move(easing); }
    void SetMoving(int givenValue, float duration, float delay, platform::Node& target);

protected:
    void OnDisable() override;

private:
    platform::AnimationCurve _easing = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    platform::TweenHandle _tween;
};

}  // namespace Velmora2::UI
