/*
 * Slides a character between two marker nodes by tweening only the node's x. Awake parks it at the
 * off-stage marker, which must be set by then or the node stays where it was. A marker's position
 * is read at the call, so moving the marker later does not redirect a running slide.
 */
#include "stage/CharacterMover.h"

#include <cmath>

#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "platform/skeleton/SkeletonAnimation.h"

CharacterMover::CharacterMover(platform::Node* start, platform::Node* finish) : _start(start), _finish(finish) {}

platform::Node* CharacterMover::Start() const { return _start.get(); }
platform::Node* CharacterMover::Finish() const { return _finish.get(); }
platform::SkeletonAnimation* CharacterMover::Skeleton() const { return _skeleton.get(); }

void CharacterMover::SetMarkers(platform::Node* start, platform::Node* finish) {
    _start = start;
    _finish = finish;
}

void CharacterMover::Awake() {
    _skeleton = GetComponent<platform::SkeletonAnimation>();
    if (!_skeleton) platform::Log::Error("CharacterMover on " + node().name() + ": no skeleton on the node");
    if (!_finish) {
        platform::Log::Error("CharacterMover on " + node().name() + ": no off-stage marker");
        return;
    }
    node().SetPosition({_finish->position().x, node().position().y, 0});
}

platform::TweenHandle CharacterMover::SlideTo(const platform::Ref<platform::Node>& marker, const char* markerName) {
    if (!marker) {
        platform::Log::Error(std::string("CharacterMover on ") + node().name() + ": no " + markerName + " marker");
        return {};
    }
    return platform::DOMoveX(node(), marker->position().x, ConstantKeys::GlobalKeys::CharacterMovingDuration);
}

void CharacterMover::Appear() { SlideTo(_start, "on-stage"); }

// The pixels go on completion and not at the call, since the character is still in view while
// sliding. Without a marker the handle is empty and nothing is released.
void CharacterMover::Dissapear() {
    platform::TweenHandle slide = SlideTo(_finish, "off-stage");
    // Off the stage she is not drawn: her pictures' pixels go until she comes back.
    if (slide)
        slide->OnComplete([skeleton = _skeleton] {
            if (skeleton) skeleton->ReleasePixels();
        });
}

void CharacterMover::PlaceAt(bool onStage) {
    const platform::Ref<platform::Node>& marker = onStage ? _start : _finish;
    if (!marker) return;
    // A slide still running would go on writing x and carry the node away from the place set
    // below.
    platform::DOKill(node());
    const platform::Vec3 p = node().position();
    node().SetPosition({marker->position().x, p.y, p.z});
}

// Compares distances, so it also answers in mid-slide: with markers at 0 and 10, x = 4 is on stage
// (4 < 6), while the midpoint 5 is not.
bool CharacterMover::IsOnStage() const {
    if (!_start || !_finish) return false;
    const float x = node().position().x;
    return std::abs(x - _start->position().x) < std::abs(x - _finish->position().x);
}
