/*
 * Tweens the node to a position read once at the start and raises TargetReached on completion.
 */
#include "economy/CrystalMoving.h"

namespace Velmora2::UI {

void CrystalMoving::SetMoving(int givenValue, float duration, float delay, platform::Node& target) {
    // The callback holds this Ref, so a piece destroyed before completion raises nothing.
    platform::Ref<CrystalMoving> self(this);
    _tween = platform::DOMove(node(), target.position(), duration);
    if (const auto& tween = _tween.get()) {
        tween->SetDelay(delay).SetEase(_easing).OnComplete([self, givenValue] {
            if (CrystalMoving* piece = self.get()) piece->TargetReached.Raise(givenValue, piece);
        });
    }
}

// Passing true completes the tween, so TargetReached is still raised.
void CrystalMoving::OnDisable() { _tween.Kill(true); }

}  // namespace Velmora2::UI
