/*
 * Forwards awaits and running checks to the current engine's scheduler.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {

bool Routine::await_suspend(Handle parent) {
    // Release gives up the frame, so this Routine's destructor does not destroy it too.
    return Engine::Current().routines().StartChild(parent, Release());
}

bool RoutineHandle::IsRunning() const {
    // Without an engine, a handle reads as not running.
    Engine* engine = Engine::CurrentOrNull();
    return id_ != 0 && engine && engine->routines().IsRunning(id_);
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) { Engine::Current().routines().OnSuspend(h, wait); }
}  // namespace detail

}  // namespace platform
