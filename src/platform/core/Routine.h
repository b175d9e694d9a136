#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/core/Compat.h"

namespace platform {

// What a suspended routine waits for. Checked by the engine in the routine phase of each frame
// (end-of-frame waits in the end-of-frame phase).
struct Wait {
    enum class Kind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Condition, Child };
    Kind kind = Kind::None;
    double until = 0;                 // GameSeconds: game time; RealSeconds: unscaled time
    std::function<bool()> condition;  // Condition: resume once it returns true
    uint64_t child = 0;               // Child: resume once that routine has finished
    uint64_t frame = 0;               // NextFrame/EndOfFrame: the frame the wait began in
};

// A timed routine: a C++20 coroutine that returns Routine and co_awaits the waits below.
//   Routine Blink(Image& image) { image.SetAlpha(0); co_await WaitForSeconds(0.5f); ... }
// A Routine is inert until a component starts it (Component::StartCoroutine), or until another
// routine co_awaits it, which runs it as a child under the same host and resumes the parent
// when the child ends.
class Routine {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        uint64_t id = 0;  // the scheduler's id for this frame
        Routine get_return_object() { return Routine(compat::coroutine_handle<promise_type>::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) { Reset(); handle_ = std::exchange(other.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from inside another one runs it as a child (see above).
    bool await_ready() const noexcept { return !handle_; }
    // False (the parent goes on at once) when the child finished without waiting.
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// Identifies a started routine; stays valid (and reads as not running) after it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool IsRunning() const;
    explicit operator bool() const { return id_ != 0; }
private:
    uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool ready = false;  // already satisfied: the routine goes on without suspending
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h);  // stamps the wait with the current time/frame
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time (scaled); resumes in the first routine phase at or after the target.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {Wait{Wait::Kind::GameSeconds, seconds, {}, 0, 0}};
}
// Seconds of real (unscaled) time.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {Wait{Wait::Kind::RealSeconds, seconds, {}, 0, 0}};
}
// Resumes in the routine phase of the next frame.
inline detail::WaitAwaiter NextFrame() { return {Wait{Wait::Kind::NextFrame, 0, {}, 0, 0}}; }
// Resumes in the end-of-frame phase (after drawing) of the current frame.
inline detail::WaitAwaiter EndOfFrame() { return {Wait{Wait::Kind::EndOfFrame, 0, {}, 0, 0}}; }
// Resumes in the first routine phase in which the condition holds (checked from the next frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {Wait{Wait::Kind::Condition, 0, std::move(condition), 0, 0}};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

}  // namespace platform
