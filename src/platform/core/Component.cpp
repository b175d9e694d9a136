/*
 * Turns changes of enabled state and node activity into Awake, OnEnable and OnDisable calls.
 * Refresh compares the wanted state with the last one announced and calls a hook only when they
 * differ, so repeated calls are harmless. Exceptions from these hooks go to the engine, which also
 * runs the routines started here.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {

namespace {
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        Engine::Current().ReportException(std::current_exception(),
                                          std::string(hook) + " of " + c.TypeName() + " on '" + c.node().name() + "'");
    }
}
}  // namespace

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroying() && node_ && node_->IsLive();
}

void Component::Refresh() {
    if (IsDestroying() || !node_) return;  // the end-of-frame flush announces the rest
    bool live = node_->IsLive();
    // Routines stop when the node is no longer live; disabling the component alone leaves them
    // running.
    if (!live) {
        if (Engine* e = Engine::CurrentOrNull()) e->routines().StopAll(*this);
    }
    if (live && !awoken_) {
        // Set before the hook runs, so a Refresh re-entered from Awake, for example through
        // SetEnabled, does not call Awake again.
        awoken_ = true;
        Guarded(*this, "Awake", [&] { Awake(); });
        if (IsDestroying()) return;
        // Awake may have deactivated the node, so liveness is read again; enabled_ is read after
        // it for the same reason.
        live = node_->IsLive();
    }
    bool should = live && enabled_;
    if (should && !enabledAndActive_) {
        enabledAndActive_ = true;
        Guarded(*this, "OnEnable", [&] { OnEnable(); });
    } else if (!should && enabledAndActive_) {
        enabledAndActive_ = false;
        Guarded(*this, "OnDisable", [&] { OnDisable(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    // A disabled component may still run routines; an inactive or dying node may not.
    if (IsDestroying() || !node_ || !node_->IsLive()) {
        Log::Warning("Coroutine couldn't be started because the node '" + (node_ ? node_->name() : std::string("?")) +
                     "' is inactive");
        return {};
    }
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::CurrentOrNull()) e->routines().Stop(handle.id());
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::CurrentOrNull()) e->routines().StopAll(*this);
}

std::string Component::TypeName() const { return DemangledTypeName(typeid(*this)); }

}  // namespace platform
