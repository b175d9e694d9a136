#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Node;

enum class Ease {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack,
    OutBounce, OutElastic
};
float Evaluate(Ease ease, float t);  // t in 0..1

// An authored easing curve: keys of (time, value) with tangents, evaluated by cubic Hermite.
class AnimationCurve {
public:
    struct Key { float time, value, inTangent = 0, outTangent = 0; };
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {}
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
private:
    std::vector<Key> keys_;
};

// A running tween. Bound to a target object: it dies (without completing) when the target is
// freed. Configure right after creation; it starts in the tween phase of the next frame.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetEase(AnimationCurve curve);
    Tween& SetUpdate(bool unscaledTime);  // true: real time, unaffected by timeScale
    Tween& SetLoops(int loops);           // -1 forever; the default 1 plays once
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    // Stops the tween; with complete, jumps to the end value and runs the completion first.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const { return active_; }    // neither completed nor killed
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

    // Low level: a tween that calls apply(eased 0..1) every frame.
    Tween(const Object* target, float duration, std::function<void(float)> apply);

private:
    friend class TweenManager;
    bool Advance(float gameDelta, float realDelta);  // false once finished
    void Finish(bool runCompletion);
    std::shared_ptr<Life> targetLife_;
    float duration_, delay_ = 0;
    double elapsed_ = 0, delayElapsed_ = 0;  // double: long runs of small steps stay exact
    bool unscaled_ = false, active_ = true, completed_ = false, useCurve_ = false;
    int loops_ = 1, loopsDone_ = 0;
    Ease ease_ = Ease::OutQuad;
    AnimationCurve curve_;
    std::function<void(float)> apply_;
    std::function<void()> onComplete_, onUpdate_;
};

// Shared handle to a tween; `co_await handle` inside a routine waits until it is no longer
// active (completed or killed).
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> t) : tween_(std::move(t)) {}
    Tween* operator->() const { return tween_.get(); }
    Tween& operator*() const { return *tween_; }
    explicit operator bool() const { return static_cast<bool>(tween_); }
    bool IsActive() const { return tween_ && tween_->IsActive(); }
    void Kill(bool complete = false) const { if (tween_) tween_->Kill(complete); }
    const std::shared_ptr<Tween>& get() const { return tween_; }
private:
    std::shared_ptr<Tween> tween_;
};
inline detail::WaitAwaiter operator co_await(const TweenHandle& handle) {
    auto awaiter = WaitUntil([t = handle.get()] { return !t || !t->IsActive(); });
    awaiter.ready = !handle.IsActive();
    return awaiter;
}

// Owns the running tweens; advanced by the engine once a frame in the tween phase.
class TweenManager {
public:
    TweenHandle Add(std::shared_ptr<Tween> tween);
    // Kills every tween bound to `target` (optionally completing them).
    int KillAll(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    size_t activeCount() const;
    void Tick(float gameDelta, float realDelta);
private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;  // started during a tick: first advanced next tick
    bool ticking_ = false;
};

// Generic tweens from the current value (read now) to `to`.
TweenHandle TweenFloat(const Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenHandle TweenVec2(const Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
TweenHandle TweenVec3(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
TweenHandle TweenColor(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
// Node tweens (bound to the node).
TweenHandle DOMove(Node& node, Vec3 worldTo, float duration);
TweenHandle DOLocalMove(Node& node, Vec3 to, float duration);
TweenHandle DOMoveX(Node& node, float worldX, float duration);
TweenHandle DOLocalMoveX(Node& node, float x, float duration);
TweenHandle DOScale(Node& node, Vec2 to, float duration);
TweenHandle DOScale(Node& node, float to, float duration);
TweenHandle DORotate(Node& node, float degrees, float duration);
TweenHandle DOAnchorPos(Node& node, Vec2 to, float duration);  // interface nodes
// Kills the tweens bound to an object.
int DOKill(const Object& target, bool complete = false);

}  // namespace platform
