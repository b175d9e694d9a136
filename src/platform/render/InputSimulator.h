#pragma once
#include "platform/core/Engine.h"
#include "platform/render/Input.h"

namespace platform {

// Presses for tests, without SDL events: queued now, seen in the input phase of the next
// Step. Registers itself with the engine so input is processed even without an Application.
//   sim.Tap({360, 640}); engine.Step();  // down frame
//   engine.Step();                        // up frame: a button under it is clicked
class InputSimulator final : public IFrameHooks {
public:
    explicit InputSimulator(Engine& engine);
    ~InputSimulator() override;
    InputSimulator(const InputSimulator&) = delete;
    InputSimulator& operator=(const InputSimulator&) = delete;

    void Press(Vec2 screen, int pointerId = 0);
    void Move(Vec2 screen, int pointerId = 0);
    void Release(Vec2 screen, int pointerId = 0);
    void Release(int pointerId = 0);  // where it last was
    // Press and release at one point (two frames).
    void Tap(Vec2 screen, int pointerId = 0);

    void PollInput() override;

private:
    Engine& engine_;
    Vec2 last_[16]{};
};

}  // namespace platform
