/*
 * Forwards each clock call to the current Engine. Without one, times and the frame count read
 * zero, the time scale reads one so that multiplying by it changes nothing, and setting the scale
 * has no effect.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace platform {

float Time::deltaTime() { return Engine::CurrentOrNull() ? Engine::Current().deltaTime() : 0; }
float Time::unscaledDeltaTime() { return Engine::CurrentOrNull() ? Engine::Current().unscaledDeltaTime() : 0; }
double Time::time() { return Engine::CurrentOrNull() ? Engine::Current().time() : 0; }
double Time::unscaledTime() { return Engine::CurrentOrNull() ? Engine::Current().unscaledTime() : 0; }
float Time::timeScale() { return Engine::CurrentOrNull() ? Engine::Current().timeScale() : 1; }
void Time::SetTimeScale(float scale) {
    if (Engine* e = Engine::CurrentOrNull()) e->SetTimeScale(scale);
}
uint64_t Time::frameCount() { return Engine::CurrentOrNull() ? Engine::Current().frameCount() : 0; }

}  // namespace platform
