/*
 * Animates values over time. The helpers at the end read a start value, wrap an interpolating
 * setter in a Tween and hand it to the current engine's TweenManager, whose Tick advances it.
 * Advance uses up the delay, then counts elapsed time and loops, shapes the resulting fraction
 * with an ease or a curve and passes it to the setter. Completion, a kill, a freed target or an
 * exception clears active_, and Tick later drops the tweens with that flag cleared. Tweens added
 * during a tick wait in a second list until it ends.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// In seconds: a 0.3 duration counts as reached at 0.299995.
constexpr double kDoneTolerance = 1e-5;  // float durations and steps meet exactly (see RoutineScheduler)

// Four parabolas whose offsets make them meet. At t = 1/2.75 the first gives 1 and the second
// gives 0.25 + 0.75, also 1; at t = 1 the last gives 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Limits the input only. Back and elastic eases still return values outside 0..1 on the way.
    t = Clamp01(t);
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        // The formula alone gives 2^-10, about 0.001, at t = 0, so the endpoint is forced to be
        // exact. OutExpo needs the same at t = 1.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        // Dips below zero before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce: return OutBounce(t);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal slopes at both inner ends make the cubic a straight line; (0, 0) to (2, 10) has slope
    // 5. Equal times would divide by zero, so they get slope 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

// Keys must be in ascending time order, since the search is binary. Times outside the range hold
// the first or last value, and a curve without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than time. The early returns ensure that it exists and
    // has a predecessor. When two keys share a time, the later one starts the segment, which gives
    // a step.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span, s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are slopes per unit of time while s runs 0..1, hence the factor
    // span. For (0, 0) to (2, 10) with slope 5, time 1 gives s = 0.5 and 1.25 + 5 - 1.25 = 5.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// Shares the target's life record, so Advance can notice that the target is gone without touching
// it. A null target leaves the tween unbound.
Tween::Tween(const Object* target, float duration, std::function<void(float)> apply)
    : targetLife_(target ? target->life() : nullptr), duration_(std::max(0.0f, duration)), apply_(std::move(apply)) {}

Tween& Tween::SetDelay(float seconds) { delay_ = std::max(0.0f, seconds); return *this; }
Tween& Tween::SetEase(Ease ease) { ease_ = ease; useCurve_ = false; return *this; }
Tween& Tween::SetEase(AnimationCurve curve) { curve_ = std::move(curve); useCurve_ = true; return *this; }
Tween& Tween::SetUpdate(bool unscaledTime) { unscaled_ = unscaledTime; return *this; }
// Zero is treated as one play; a negative count never reaches the end test in Advance and loops
// until stopped.
Tween& Tween::SetLoops(int loops) { loops_ = loops == 0 ? 1 : loops; return *this; }
Tween& Tween::OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return *this; }
Tween& Tween::OnUpdate(std::function<void()> callback) { onUpdate_ = std::move(callback); return *this; }

namespace {
float Eased(bool useCurve, const AnimationCurve& curve, Ease ease, float t) {
    if (!useCurve) return Evaluate(ease, t);
    if (curve.keys().empty()) return t;
    float t0 = curve.keys().front().time, t1 = curve.keys().back().time;
    // Stretches progress over the curve's own time range: with keys from 2 to 4, t = 0.25 samples
    // time 2.5. A curve without keys falls back to linear above.
    return curve.Evaluate(t0 + (t1 - t0) * Clamp01(t));
}
}  // namespace

bool Tween::Advance(float gameDelta, float realDelta) {
    if (!active_) return false;
    if (targetLife_ && !targetLife_->alive) {
        active_ = false;  // the target is gone: die quietly
        return false;
    }
    double dt = unscaled_ ? realDelta : gameDelta;
    if (delayElapsed_ + kDoneTolerance < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ + kDoneTolerance < delay_) return true;
        // Time beyond the delay counts toward the tween: delay 0.5, 0.4 already waited and a 0.2
        // step leave 0.1. The tolerance can let the delay end slightly early, making this
        // negative, hence the clamp.
        dt = delayElapsed_ - delay_;
        if (dt < 0) dt = 0;
    }
    elapsed_ += dt;
    // One long frame can finish several loops. With duration 1, three loops and 2.3 elapsed, two
    // loops are counted and 0.3 carries into the third, so timing does not drift.
    while (elapsed_ + kDoneTolerance >= duration_) {
        ++loopsDone_;
        if (loops_ >= 0 && loopsDone_ >= loops_) {
            // The last step applies progress 1 instead of the overshoot, so the end value does not
            // depend on frame length.
            if (apply_) apply_(Eased(useCurve_, curve_, ease_, 1));
            if (onUpdate_) onUpdate_();
            // Either callback above may have killed the tween, in which case its completion must
            // not run here.
            if (active_) Finish(true);
            return false;
        }
        if (duration_ <= 0) {
            elapsed_ = 0;
            break;  // a looping zero-length tween restarts once per frame
        }
        elapsed_ -= duration_;
        if (elapsed_ < 0) elapsed_ = 0;
    }
    float t = duration_ > 0 ? static_cast<float>(elapsed_ / duration_) : 1;
    if (apply_) apply_(Eased(useCurve_, curve_, ease_, t));
    if (onUpdate_) onUpdate_();
    // Read again because the callbacks may have stopped the tween.
    return active_;
}

void Tween::Finish(bool runCompletion) {
    if (!active_) return;
    // Flags change before the callback, so a kill from inside it does nothing and it already sees
    // the tween as complete.
    active_ = false;
    completed_ = true;
    if (runCompletion && onComplete_) {
        // Moved to a local so the running function survives if the callback sets a new one on this
        // tween.
        auto callback = std::move(onComplete_);
        onComplete_ = nullptr;
        try {
            callback();
        } catch (...) {
            if (Engine* e = Engine::CurrentOrNull()) e->ReportException(std::current_exception(), "tween completion");
        }
    }
}

void Tween::Kill(bool complete) {
    if (!active_) return;
    // Completing would call the setter on a freed target, so a dead target turns this into a plain
    // kill.
    if (!complete || (targetLife_ && !targetLife_->alive)) {
        active_ = false;
        return;
    }
    // Jumps to the end regardless of remaining delay or loops, without calling onUpdate_.
    if (apply_) apply_(Eased(useCurve_, curve_, ease_, 1));
    Finish(true);
}

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return {};
    (ticking_ ? added_ : tweens_).push_back(tween);
    return TweenHandle(std::move(tween));
}

int TweenManager::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    auto life = target->life();
    for (auto* list : {&tweens_, &added_}) {
        // Completion callbacks may add tweens and reallocate the list, so a copy is walked; it
        // also keeps each tween alive while it is killed.
        auto copy = *list;
        for (auto& t : copy)
            if (t->active_ && t->targetLife_ == life) {
                t->Kill(complete);
                ++n;
            }
    }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (auto* list : {&tweens_, &added_}) {
        auto copy = *list;
        for (auto& t : copy)
            if (t->active_) {
                t->Kill(complete);
                ++n;
            }
    }
    // During a tick, Tick is indexing tweens_, so killed entries stay for its own sweep.
    if (!ticking_) {
        tweens_.clear();
        added_.clear();
    }
    return n;
}

// Counts flags and not list sizes, because killed tweens stay listed until the next sweep.
size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& t : tweens_) n += t->active_ ? 1 : 0;
    for (auto& t : added_) n += t->active_ ? 1 : 0;
    return n;
}

void TweenManager::Tick(float gameDelta, float realDelta) {
    ticking_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];  // a callback may kill or add tweens
        try {
            t->Advance(gameDelta, realDelta);
        } catch (...) {
            // A throwing setter or update callback stops only its own tween, without completion;
            // the rest still advance.
            t->active_ = false;
            if (Engine* e = Engine::CurrentOrNull()) e->ReportException(std::current_exception(), "tween update");
        }
    }
    ticking_ = false;
    std::erase_if(tweens_, [](auto& t) { return !t->active_; });
    // Joined only after the walk, so they get no time from this frame. Those killed in the
    // meantime are dropped.
    for (auto& t : added_)
        if (t->active_) tweens_.push_back(std::move(t));
    added_.clear();
}

namespace {
TweenManager& Manager() { return Engine::Current().tweens(); }

template <class V>
TweenHandle Between(const Object* target, V from, V to, float duration, std::function<void(V)> set) {
    // Both ends are fixed at creation, so changes made to the value during a delay are overwritten
    // once the tween starts.
    auto tween = std::make_shared<Tween>(target, duration, [from, to, set = std::move(set)](float t) {
        if (set) set(Lerp(from, to, t));
    });
    return Manager().Add(std::move(tween));
}
}  // namespace

// Without a getter the start is zero; the variants below start from a default-constructed value.
TweenHandle TweenFloat(const Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return Between<float>(target, get ? get() : 0.0f, to, duration, std::move(set));
}
TweenHandle TweenVec2(const Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration) {
    return Between<Vec2>(target, get ? get() : Vec2{}, to, duration, std::move(set));
}
TweenHandle TweenVec3(const Object* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration) {
    return Between<Vec3>(target, get ? get() : Vec3{}, to, duration, std::move(set));
}
TweenHandle TweenColor(const Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return Between<Color>(target, get ? get() : Color{}, to, duration, std::move(set));
}

// Node tweens capture the node by pointer: the tween is bound to it, so it dies before the node.
TweenHandle DOMove(Node& node, Vec3 worldTo, float duration) {
    Node* n = &node;
    return Between<Vec3>(n, n->position(), worldTo, duration, [n](Vec3 v) { n->SetPosition(v); });
}
TweenHandle DOLocalMove(Node& node, Vec3 to, float duration) {
    Node* n = &node;
    return Between<Vec3>(n, n->localPosition, to, duration, [n](Vec3 v) { n->localPosition = v; });
}
TweenHandle DOMoveX(Node& node, float worldX, float duration) {
    Node* n = &node;
    // Reads the position afresh each frame and replaces only x, so other code can move y and z
    // meanwhile.
    return Between<float>(n, n->position().x, worldX, duration, [n](float x) {
        Vec3 p = n->position();
        p.x = x;
        n->SetPosition(p);
    });
}
TweenHandle DOLocalMoveX(Node& node, float x, float duration) {
    Node* n = &node;
    return Between<float>(n, n->localPosition.x, x, duration, [n](float v) { n->localPosition.x = v; });
}
TweenHandle DOScale(Node& node, Vec2 to, float duration) {
    Node* n = &node;
    return Between<Vec2>(n, n->localScale, to, duration, [n](Vec2 v) { n->localScale = v; });
}
TweenHandle DOScale(Node& node, float to, float duration) { return DOScale(node, Vec2{to, to}, duration); }
TweenHandle DORotate(Node& node, float degrees, float duration) {
    Node* n = &node;
    // Angles are blended as plain numbers, without wrapping: 350 to 10 turns back through 180
    // instead of forward by 20.
    return Between<float>(n, n->localRotation, degrees, duration, [n](float r) { n->localRotation = r; });
}
TweenHandle DOAnchorPos(Node& node, Vec2 to, float duration) {
    Node* n = &node;
    return Between<Vec2>(n, n->rect().anchoredPosition, to, duration, [n](Vec2 v) { n->rect().anchoredPosition = v; });
}

// Without an engine this returns 0, whereas creating a tween needs a current one.
int DOKill(const Object& target, bool complete) {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->tweens().KillAll(&target, complete) : 0;
}

}  // namespace platform
