#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/WallClock.h"

namespace platform {

class Component;
class Node;
class SceneManager;
class TweenManager;
class RoutineScheduler;

struct EngineConfig {
    bool fixedStep = true;       // advance time by `step` each frame (headless, tests)
    float step = 1.0f / 60.0f;   // seconds per frame in fixed-step mode
    float maxDelta = 0.1f;       // real-time mode: a longer frame counts as this long
    // When set, each frame's unscaled step comes from it instead (a replay gives back the
    // steps a recorded run took).
    std::function<float()> stepSource;
};

// Frame hooks for the layers above the core (input, drawing, store flushing).
class IFrameHooks {
public:
    virtual ~IFrameHooks() = default;
    virtual void PollInput() {}
    virtual void Draw() {}
    virtual void EndOfFrame() {}
};

// The engine context: scenes, time, routines, tweens and the frame loop. One is current at a
// time (tests create one per test).
//
// Order of one frame (Step):
//   1. time advances (fixed step, the step source, or measured and clamped to maxDelta);
//   2. input: hooks PollInput;
//   3. pending scene loads/unloads advance (builds, activation with Awake/OnEnable);
//   4. Start of every active component not yet started, then Update of every active component
//      (persistent scene first, scenes in load order, nodes depth first, components in order);
//      components enabled before this phase (between frames, or by step 3) start in it;
//      components enabled during it get Start/Update from the next frame;
//   5. timed routines resume (next-frame, seconds, condition and child waits; never a wait that
//      began in this same frame; see RoutineScheduler for the timing rules);
//   6. LateUpdate of every active component that has started;
//   7. tweens advance (those created before this phase included; those created during it wait
//      for the next frame);
//   8. drawing: hooks Draw;
//   9. end-of-frame routines resume; hooks EndOfFrame (the preferences store commits here);
//  10. deferred destruction: destroyed objects get OnDisable/OnDestroy and are freed, repeated
//      while that itself destroys more; unloaded scenes are freed once empty.
// Nothing is freed anywhere else during a frame, so raw pointers are safe within one phase.
// Destroy and Quit called between frames take effect at the end of the next frame / at once.
// An unloaded Scene object is freed at the end of the frame that unloaded it: do not keep
// Scene pointers across an unload.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();       // asserts that one exists
    static Engine* CurrentOrNull();

    SceneManager& scenes();
    TweenManager& tweens();
    RoutineScheduler& routines();
    const EngineConfig& config() const { return config_; }

    IWallClock& wallClock() { return *wallClock_; }
    void SetWallClock(std::shared_ptr<IWallClock> clock) { wallClock_ = std::move(clock); }

    void AddHooks(IFrameHooks* hooks);
    void RemoveHooks(IFrameHooks* hooks);

    void Step();                    // runs one frame
    void StepFrames(int frames);
    void StepSeconds(double gameSeconds);  // fixed-step: frames until that much game time passed
    uint64_t frameCount() const;

    // Pause/resume notifications (OnApplicationPause) to every active component.
    void SetApplicationPaused(bool paused);
    // Between SetApplicationPaused(true) and (false): the game is in the background.
    bool applicationPaused() const;
    // Runs OnApplicationQuit on every component that has woken (active or not), raises
    // quitStarted, then tears the scenes down (OnDisable/OnDestroy). Called during a frame, it
    // happens at the end of that frame; Steps after it do nothing.
    void Quit();
    bool quitting() const { return quitting_; }
    Event<> quitStarted;

    // Deferred destruction (what platform::Destroy calls): marks at once, frees in step 10.
    void Destroy(Node* node);
    void Destroy(Component* component);

    // The frame being run (1 for the first Step); between Steps, the last one run.
    uint64_t currentFrame() const;
    bool inFrame() const;

    // Visits active components in update order; the visitor returns false to stop.
    void ForEachActiveComponent(const std::function<bool(Component&)>& visit) const;

    // An exception that escaped a hook, a routine or an event handler raised from the loop:
    // it is reported here and the frame goes on. Default: logged as an error.
    void ReportException(std::exception_ptr error, const std::string& where);
    void SetExceptionReporter(std::function<void(std::exception_ptr, const std::string&)> reporter);

    // Time, read by platform::Time.
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

private:
    void FlushDestroyed();
    void DoQuit();
    void TearDown();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    EngineConfig config_;
    std::shared_ptr<IWallClock> wallClock_;
    bool quitting_ = false;
    float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0;
};

}  // namespace platform
