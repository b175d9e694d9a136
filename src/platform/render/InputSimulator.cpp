/*
 * Turns scripted presses into queued Input events. The pointer calls only queue; PollInput, run
 * through the engine hook the constructor adds, has Input process them. The destructor removes
 * that hook, so the engine must outlive this object.
 */
#include "platform/render/InputSimulator.h"

namespace platform {

InputSimulator::InputSimulator(Engine& engine) : engine_(engine) {
    Input::Reset();
    engine_.AddHooks(this);
}

InputSimulator::~InputSimulator() { engine_.RemoveHooks(this); }

void InputSimulator::Press(Vec2 screen, int pointerId) {
    // Ids share 16 slots by their low four bits: 17 & 15 is 1.
    last_[pointerId & 15] = screen;
    Input::Queue({PointerEvent::Kind::Down, pointerId, screen});
}

void InputSimulator::Move(Vec2 screen, int pointerId) {
    last_[pointerId & 15] = screen;
    Input::Queue({PointerEvent::Kind::Move, pointerId, screen});
}

void InputSimulator::Release(Vec2 screen, int pointerId) {
    last_[pointerId & 15] = screen;
    Input::Queue({PointerEvent::Kind::Up, pointerId, screen});
}

void InputSimulator::Release(int pointerId) { Release(last_[pointerId & 15], pointerId); }

void InputSimulator::Tap(Vec2 screen, int pointerId) {
    Press(screen, pointerId);
    Release(screen, pointerId);
}

void InputSimulator::PollInput() { Input::ProcessFrame(); }

}  // namespace platform
