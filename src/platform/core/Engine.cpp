/*
 * Runs the frame loop and owns the scene manager, tweens and routine scheduler. Step advances
 * time, then calls hooks, components, routines and tweens in a fixed order. Destroy only marks
 * objects and queues them; FlushDestroyed frees them once the frame has finished walking its
 * lists, which keeps the raw component pointers in those lists valid. Quitting during a frame is
 * likewise put off until its end, and both quitting and the destructor lead to TearDown, which
 * does its work once.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tween.h"

namespace platform {

namespace {
Engine* g_current = nullptr;

template <class F>
void Guarded(Engine& engine, Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (...) {
        // Gives a location such as "Update of game::Hero on 'Player'", after which the caller's
        // loop carries on with the next component.
        engine.ReportException(std::current_exception(),
                               std::string(hook) + " of " + c.TypeName() + " on '" + c.node().name() + "'");
    }
}
template <class F>
void GuardedHook(Engine& engine, const char* what, F&& f) {
    try {
        f();
    } catch (...) {
        engine.ReportException(std::current_exception(), what);
    }
}
}  // namespace

struct Engine::Impl {
    struct PendingDestroy {
        Object* object;
        bool isNode;
        // Shared with the object, so the flush can still read the alive flag after the object
        // itself has been freed.
        std::shared_ptr<Life> life;
    };

    // The engine that was current when this one was built; the destructor makes it current again.
    Engine* previous = nullptr;
    std::unique_ptr<SceneManager> scenes;
    TweenManager tweens;
    std::unique_ptr<RoutineScheduler> routines;
    std::vector<IFrameHooks*> hooks;
    std::vector<PendingDestroy> pendingDestroy;
    std::function<void(std::exception_ptr, const std::string&)> reporter;
    uint64_t frame = 0;
    bool inFrame = false;
    bool paused = false;
    bool quitRequested = false;
    bool tornDown = false;
    std::chrono::steady_clock::time_point lastStep = std::chrono::steady_clock::now();
    std::vector<Component*> buffer;

    // Enabled components on nodes that may run, in update order.
    static void CollectNode(const Node& node, std::vector<Component*>& out, bool includeInactive) {
        if (node.IsDestroying()) return;
        // Returning here skips the whole subtree: an active child below an inactive parent is not
        // collected.
        if (!includeInactive && (!node.activeSelf_ || node.constructing_)) return;
        for (auto& c : node.components_)
            if ((includeInactive || c->enabled_) && !c->IsDestroying()) out.push_back(c.get());
        for (size_t i = 0; i < node.children_.size(); ++i) CollectNode(*node.children_[i], out, includeInactive);
    }
    void Collect(std::vector<Component*>& out, bool includeInactive = false) const {
        for (Scene* scene : scenes->LiveScenes())
            for (size_t i = 0; i < scene->roots_.size(); ++i) CollectNode(*scene->roots_[i], out, includeInactive);
    }
    // Takes every component regardless of state, parents before children, because destruction must
    // reach disabled and inactive ones too.
    static void CollectSubtree(Node& node, std::vector<Component*>& out) {
        for (auto& c : node.components_) out.push_back(c.get());
        for (auto& child : node.children_) CollectSubtree(*child, out);
    }
    // Marks the whole subtree at once, so checks of IsDestroying anywhere in it hold for the rest
    // of the frame although the memory is still there.
    static void MarkSubtree(Node& node, RoutineScheduler& routines) {
        node.life()->destroying = true;
        for (auto& c : node.components_) {
            c->life()->destroying = true;
            routines.StopAll(*c);
        }
        for (auto& child : node.children_) MarkSubtree(*child, routines);
    }
};

Engine::Engine(EngineConfig config)
    : impl_(std::make_unique<Impl>()), config_(config), wallClock_(std::make_shared<SystemWallClock>()) {
    impl_->previous = g_current;
    // Made current before the scene manager and scheduler are built, so code they run can already
    // find this engine.
    g_current = this;
    impl_->scenes.reset(new SceneManager());
    impl_->routines = std::make_unique<RoutineScheduler>(*this);
}

Engine::~Engine() {
    Engine* saved = g_current;
    // Teardown hooks may call Engine::Current(), which must give the engine being destroyed even
    // if another one was current.
    g_current = this;
    TearDown();
    impl_->routines.reset();
    impl_->scenes.reset();
    Engine* previous = impl_->previous;
    impl_.reset();
    // If a different engine was current on entry, it stays current.
    g_current = saved == this ? previous : saved;
}

Engine& Engine::Current() {
    if (!g_current) {
        std::fprintf(stderr, "platform::Engine::Current(): no engine exists; create one before using nodes, "
                             "routines, tweens or scenes\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

SceneManager& Engine::scenes() { return *impl_->scenes; }
TweenManager& Engine::tweens() { return impl_->tweens; }
RoutineScheduler& Engine::routines() { return *impl_->routines; }

void Engine::AddHooks(IFrameHooks* hooks) {
    // Null is ignored, and adding the same hooks twice still gives one call per phase.
    if (hooks && std::find(impl_->hooks.begin(), impl_->hooks.end(), hooks) == impl_->hooks.end())
        impl_->hooks.push_back(hooks);
}

void Engine::RemoveHooks(IFrameHooks* hooks) { std::erase(impl_->hooks, hooks); }

uint64_t Engine::currentFrame() const { return impl_->frame; }
bool Engine::inFrame() const { return impl_->inFrame; }
// Counts completed frames: during the first step frame is 1 and this returns 0; after that step it
// returns 1.
uint64_t Engine::frameCount() const { return impl_->inFrame ? impl_->frame - 1 : impl_->frame; }

void Engine::Step() {
    Impl& m = *impl_;
    if (m.tornDown) return;
    if (m.inFrame) {
        Log::Error("Engine::Step called from inside a frame; the nested step is ignored");
        return;
    }
    Engine* saved = g_current;
    g_current = this;
    ++m.frame;
    m.inFrame = true;

    // 1. time
    float dt = config_.step;
    auto now = std::chrono::steady_clock::now();
    if (config_.stepSource) {
        // A step source takes precedence over the fixed step, and its result is used without
        // clamping.
        dt = config_.stepSource();
    } else if (!config_.fixedStep) {
        dt = std::chrono::duration<float>(now - m.lastStep).count();
        // With a maxDelta of 0.1, a stall of two seconds advances the game by only 0.1.
        dt = std::clamp(dt, 0.0f, config_.maxDelta);
    }
    // Updated in every mode, so a later switch to measured time does not count the whole period
    // before it as one step.
    m.lastStep = now;
    unscaledDelta_ = dt;
    // A dt of 0.02 at time scale 0.5 adds 0.01 to game time and 0.02 to unscaled time.
    delta_ = dt * timeScale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;

    // 2. input
    auto hooks = m.hooks;
    // The loop walks a copy, so a hook may add or remove hooks. One removed during a phase can
    // still be called in that phase and must stay alive until it ends.
    for (IFrameHooks* h : hooks) GuardedHook(*this, "input hook", [&] { h->PollInput(); });

    // 3. scene loads and unloads
    GuardedHook(*this, "scene loading", [&] { m.scenes->Tick(); });

    // 4. Start, then Update; what becomes active during this phase waits for the next frame
    m.buffer.clear();
    m.Collect(m.buffer);
    std::vector<Component*> active;
    // Moved into a local list for the walk; the storage goes back to the buffer after LateUpdate,
    // to be reused next frame.
    active.swap(m.buffer);
    // Every pending Start runs before the first Update. The flags are tested at each call because
    // an earlier hook may have disabled or destroyed the component.
    for (Component* c : active)
        if (c->enabledAndActive_ && !c->started_ && !c->IsDestroying()) {
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Guarded(*this, *c, "Start", [&] { c->Start(); });
        }
    for (Component* c : active)
        if (c->enabledAndActive_ && c->started_ && !c->IsDestroying()) Guarded(*this, *c, "Update", [&] { c->Update(); });

    // 5. routines
    m.routines->ResumeDue();

    // 6. LateUpdate (only components that have started)
    active.clear();
    // Collected afresh, since Updates and routines may have changed which nodes are active.
    m.Collect(active);
    for (Component* c : active)
        if (c->enabledAndActive_ && c->started_ && !c->IsDestroying())
            Guarded(*this, *c, "LateUpdate", [&] { c->LateUpdate(); });
    active.clear();
    m.buffer.swap(active);

    // 7. tweens
    m.tweens.Tick(delta_, unscaledDelta_);

    // 8. drawing
    hooks = m.hooks;
    for (IFrameHooks* h : hooks) GuardedHook(*this, "draw hook", [&] { h->Draw(); });

    // 9. end of frame
    m.routines->ResumeEndOfFrame();
    hooks = m.hooks;
    for (IFrameHooks* h : hooks) GuardedHook(*this, "end-of-frame hook", [&] { h->EndOfFrame(); });

    // 10. deferred destruction
    FlushDestroyed();
    m.scenes->ReleaseUnloaded();

    m.inFrame = false;
    // Runs after inFrame is cleared and the destroyed objects are flushed, when no list of this
    // frame is being walked.
    if (m.quitRequested) {
        m.quitRequested = false;
        DoQuit();
    }
    g_current = saved;
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames && !impl_->tornDown; ++i) Step();
}

void Engine::StepSeconds(double gameSeconds) {
    double start = time_;
    // The tolerance stops a sum that rounding left just short of the target from costing one more
    // frame.
    while (!impl_->tornDown && time_ - start + RoutineScheduler::kTimeTolerance < gameSeconds) {
        double before = time_;
        Step();
        // Without this check, a step that adds no game time would keep the loop running forever.
        if (time_ <= before) {
            Log::Warning("StepSeconds: game time does not advance (time scale 0); stopped");
            return;
        }
    }
}

void Engine::Destroy(Node* node) {
    // An object already marked, directly or through an ancestor, is not queued a second time.
    if (!node || node->IsDestroying()) return;
    Impl::MarkSubtree(*node, *impl_->routines);
    impl_->pendingDestroy.push_back({node, true, node->life()});
}

void Engine::Destroy(Component* component) {
    if (!component || component->IsDestroying()) return;
    component->life()->destroying = true;
    impl_->routines->StopAll(*component);
    impl_->pendingDestroy.push_back({component, false, component->life()});
}

void Engine::FlushDestroyed() {
    Impl& m = *impl_;
    // Each round takes the current queue; objects destroyed by its hooks form the next round, up
    // to 1000 rounds.
    for (int round = 0; !m.pendingDestroy.empty(); ++round) {
        if (round == 1000) {
            Log::Error("Destruction keeps destroying more objects; the rest waits for the next frame");
            return;
        }
        auto batch = std::move(m.pendingDestroy);
        m.pendingDestroy.clear();
        for (auto& p : batch) {
            if (!p.life->alive) continue;  // freed with an ancestor
            std::vector<Component*> dying;
            Node* node = nullptr;
            if (p.isNode) {
                node = static_cast<Node*>(p.object);
                Impl::CollectSubtree(*node, dying);
            } else {
                dying.push_back(static_cast<Component*>(p.object));
            }
            // All OnDisable calls come before the first OnDestroy, and nothing in the subtree is
            // freed until both passes are done, so its components can still reach one another.
            for (Component* c : dying)
                if (c->life()->alive && c->enabledAndActive_) {
                    c->enabledAndActive_ = false;
                    Guarded(*this, *c, "OnDisable", [&] { c->OnDisable(); });
                }
            for (Component* c : dying)
                if (c->life()->alive && c->awoken_) {
                    c->awoken_ = false;  // OnDestroy runs once
                    Guarded(*this, *c, "OnDestroy", [&] { c->OnDestroy(); });
                }
            for (Component* c : dying)
                if (c->life()->alive) m.routines->StopAll(*c);
            if (node) {
                if (node->life()->alive) node->DetachOwned().reset();
            } else {
                Component* c = static_cast<Component*>(p.object);
                if (!c->life()->alive) continue;
                auto& list = c->node_->components_;
                auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
                if (it != list.end()) {
                    // Taken out of the list before it is freed, so the node's list no longer holds
                    // the component when its destructor runs.
                    std::unique_ptr<Component> owned = std::move(*it);
                    list.erase(it);
                    owned.reset();
                }
            }
        }
    }
}

bool Engine::applicationPaused() const { return impl_->paused; }

void Engine::SetApplicationPaused(bool paused) {
    if (impl_->paused == paused) return;
    // Stored before the hooks run, so they read the new state from applicationPaused().
    impl_->paused = paused;
    std::vector<Component*> active;
    impl_->Collect(active);
    for (Component* c : active)
        if (c->life()->alive && c->enabledAndActive_ && !c->IsDestroying())
            Guarded(*this, *c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::Quit() {
    if (quitting_) return;
    quitting_ = true;
    if (impl_->inFrame) {
        impl_->quitRequested = true;  // tearing down under a running frame would free what it walks
        return;
    }
    DoQuit();
}

void Engine::DoQuit() {
    std::vector<Component*> all;
    // Inactive and disabled components are included; those that have been awake are told of the
    // quit as well.
    impl_->Collect(all, true);
    for (Component* c : all)
        if (c->life()->alive && c->awoken_ && !c->IsDestroying())
            Guarded(*this, *c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    // Raised while the scenes still exist, after the components' quit hooks.
    GuardedHook(*this, "quitStarted handler", [&] { quitStarted.Raise(); });
    TearDown();
}

void Engine::TearDown() {
    Impl& m = *impl_;
    if (m.tornDown) return;
    // Set first, so Step and a second TearDown return at once, including the destructor's call
    // after a quit.
    m.tornDown = true;
    m.routines->StopEverything();
    m.tweens.KillAll(false);
    for (Scene* scene : m.scenes->AllScenes()) {
        std::vector<Node*> roots;
        for (auto& r : scene->roots_) roots.push_back(r.get());
        for (Node* r : roots) Destroy(r);
    }
    // Runs OnDisable and OnDestroy for every queued root before the scenes are freed.
    FlushDestroyed();
    m.routines->StopEverything();
    m.scenes->FreeAll();
    // Hooks run during the flush may have started new tweens, so they are killed once more.
    m.tweens.KillAll(false);
}

void Engine::ForEachActiveComponent(const std::function<bool(Component&)>& visit) const {
    std::vector<Component*> active;
    impl_->Collect(active);
    // The walk uses a snapshot, and the visitor ends it early by returning false.
    for (Component* c : active)
        if (c->life()->alive && !c->IsDestroying())
            if (!visit(*c)) return;
}

void Engine::ReportException(std::exception_ptr error, const std::string& where) {
    // The destructor empties impl_, so a report arriving that late goes to the log instead.
    if (impl_ && impl_->reporter) {
        try {
            impl_->reporter(error, where);
            return;
        } catch (...) {
            // Falls through, so the original exception is still logged when the reporter itself
            // throws.
            Log::Error("Exception reporter failed while reporting an exception in " + where);
        }
    }
    try {
        // A null error throws nothing here and therefore logs nothing.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("Exception in " + where + ": " + e.what());
    } catch (...) {
        Log::Error("Exception in " + where + ": unknown exception");
    }
}

void Engine::SetExceptionReporter(std::function<void(std::exception_ptr, const std::string&)> reporter) {
    impl_->reporter = std::move(reporter);
}

}  // namespace platform
