#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace platform {
class Node;
class SkeletonAnimation;
}  // namespace platform

// One character of the stage: slides its node horizontally between its place on stage
// (`Start`) and its place off stage (`Finish`) over CharacterMovingDuration.
//
// Wiring: add it to a character node named after ConstantKeys::Characters, after that node's
// platform::SkeletonAnimation, passing the two marker nodes to the constructor (or SetMarkers
// before the node becomes active). On creation the node is put off stage.
class CharacterMover : public platform::Component {
public:
    CharacterMover() = default;
    CharacterMover(platform::Node* start, platform::Node* finish);

    void SetMarkers(platform::Node* start, platform::Node* finish);

    // Slide in / out. A slide still running is not stopped; the later one ends last.
    void Appear();
    void Dissapear();
    // At its place on stage (or off stage) at once, as a finished slide leaves it.
    void PlaceAt(bool onStage);
    // Nearer its place on stage than its place off stage.
    bool IsOnStage() const;

    // Accessors of the markers and the skeleton (Start is not the lifecycle hook: this
    // component needs none).
    platform::Node* Start() const;
    platform::Node* Finish() const;
    platform::SkeletonAnimation* Skeleton() const;

protected:
    void Awake() override;

private:
    platform::TweenHandle SlideTo(const platform::Ref<platform::Node>& marker, const char* markerName);

    platform::Ref<platform::Node> _start;
    platform::Ref<platform::Node> _finish;
    platform::Ref<platform::SkeletonAnimation> _skeleton;
};
