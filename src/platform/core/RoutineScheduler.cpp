/*
 * Runs coroutines as entries in a map ordered by id. Start and StartChild register a frame through
 * Add and run it at once to its first wait; OnSuspend records that wait in the promise, and the
 * two phase methods later hand due ids to Resume. Resumed code may start or stop other routines,
 * so loops work on copied ids and look each one up again. Stopping a routine whose body is
 * executing only marks it, and Resume erases it after it suspends.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace platform {

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint64_t RoutineScheduler::Add(const Component& host, Routine::Handle handle, uint64_t parent) {
    uint64_t id = ++nextId_;
    handle.promise().id = id;
    Entry e;
    e.id = id;
    e.host = &host;
    e.hostLife = host.life();
    e.handle = handle;
    e.parent = parent;
    entries_.emplace(id, std::move(e));
    // Children count towards the host too, since they get entries of their own.
    ++perHost_[&host];
    return id;
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint64_t id = Add(host, handle, 0);
    Resume(id);
    return RoutineHandle(id);
}

void RoutineScheduler::Erase(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Routine::Handle handle = it->second.handle;
    auto host = perHost_.find(it->second.host);
    // The key goes when the count reaches zero, because HasRoutines tests only for its presence.
    if (host != perHost_.end() && --host->second <= 0) perHost_.erase(host);
    entries_.erase(it);
    // Last: destroying the frame runs destructors of its locals, which may call back in here.
    if (handle) handle.destroy();
}

void RoutineScheduler::Resume(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopped || it->second.running) return;
    it->second.running = true;
    Routine::Handle handle = it->second.handle;
    std::exception_ptr escaped;
    try {
        handle.resume();
    } catch (...) {
        escaped = std::current_exception();  // thrown by an awaiter rather than the body
    }
    // The entry still exists here: while running is set, Stop marks it without erasing it.
    it = entries_.find(id);
    Entry& e = it->second;
    e.running = false;
    const Component* host = e.host;
    auto where = [host] { return "routine of " + host->TypeName() + " on '" + host->node().name() + "'"; };
    if (escaped) {
        Erase(id);
        engine_.ReportException(escaped, where());
        return;
    }
    if (e.stopped) {
        Erase(id);
        return;
    }
    if (!handle.done()) return;
    // The error and parent id are copied out first, as Erase destroys both the promise and the
    // entry.
    std::exception_ptr error = handle.promise().error;
    uint64_t parent = e.parent;
    Erase(id);
    if (error) engine_.ReportException(error, where());
    if (parent) {
        auto p = entries_.find(parent);
        if (p != entries_.end() && p->second.child == id) {
            p->second.child = 0;
            // A parent still marked running is inside StartChild, which lets it go on by returning
            // false. One that suspended earlier is resumed here, without waiting for another
            // phase.
            if (!p->second.running && !p->second.stopped) Resume(parent);
        }
    }
}

void RoutineScheduler::Stop(uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopped) return;
    // Marked before the child goes, so a destructor in the child's frame that stops this routine
    // again returns early.
    it->second.stopped = true;
    uint64_t child = it->second.child;
    bool running = it->second.running;
    if (child) Stop(child);
    if (!running) Erase(id);
}

void RoutineScheduler::StopAll(const Component& host) {
    if (!HasRoutines(host)) return;
    // Ids are copied because Stop erases entries, children included; a later Stop on an id already
    // gone does nothing.
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (e.host == &host) ids.push_back(id);
    for (uint64_t id : ids) Stop(id);
}

void RoutineScheduler::StopEverything() {
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (uint64_t id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.stopped;
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    for (auto& [id, e] : entries_) n += e.stopped ? 0 : 1;
    return n;
}

bool RoutineScheduler::HasRoutines(const Component& host) const { return perHost_.count(&host) != 0; }

bool RoutineScheduler::Due(const Entry& e) {
    const Wait& w = e.handle.promise().wait;
    // These two are resumed elsewhere, by ResumeEndOfFrame and by the child's own end.
    if (w.kind == Wait::Kind::EndOfFrame || w.kind == Wait::Kind::Child) return false;
    // A wait begun in frame 10 is due in frame 11 at the earliest, even one of zero seconds.
    if (engine_.currentFrame() <= w.frame) return false;
    switch (w.kind) {
        case Wait::Kind::GameSeconds: return engine_.time() + kTimeTolerance >= w.until;
        case Wait::Kind::RealSeconds: return engine_.unscaledTime() + kTimeTolerance >= w.until;
        case Wait::Kind::Condition: {
            if (!w.condition) return true;
            try {
                return w.condition();
            } catch (...) {
                engine_.ReportException(std::current_exception(), "wait condition of a routine of " +
                                                                      e.host->TypeName() + " on '" +
                                                                      e.host->node().name() + "'");
                // Only marked, since the caller still holds a reference to this entry; ResumeDue
                // erases it after Due returns.
                const_cast<Entry&>(e).stopped = true;
                return false;
            }
        }
        default: return true;
    }
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this pass are not in the copy, so they are first considered in the
    // next pass.
    std::vector<uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        if (e.stopped || e.running || e.child) continue;
        if (!e.hostLife->alive || e.hostLife->destroying) {
            Stop(id);
            continue;
        }
        bool due = Due(e);
        if (e.stopped) {
            Erase(id);
            continue;
        }
        if (due) Resume(id);
    }
}

// Collecting the ids first means a routine that awaits the end of the frame again is resumed once
// per pass, not in a loop.
void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<uint64_t> ids;
    for (auto& [id, e] : entries_)
        if (!e.stopped && !e.running && !e.child && e.handle.promise().wait.kind == Wait::Kind::EndOfFrame)
            ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (!it->second.hostLife->alive || it->second.hostLife->destroying) {
            Stop(id);
            continue;
        }
        if (it->second.handle.promise().wait.kind == Wait::Kind::EndOfFrame) Resume(id);
    }
}

void RoutineScheduler::OnSuspend(Routine::Handle handle, const Wait& wait) {
    Wait w = wait;
    w.frame = engine_.currentFrame();
    // The awaiter passes a duration in until, which becomes an absolute time here: 0.5 awaited at
    // game time 2 is stored as 2.5.
    if (w.kind == Wait::Kind::GameSeconds) w.until = engine_.time() + wait.until;
    if (w.kind == Wait::Kind::RealSeconds) w.until = engine_.unscaledTime() + wait.until;
    handle.promise().wait = std::move(w);
}

bool RoutineScheduler::StartChild(Routine::Handle parent, Routine::Handle child) {
    uint64_t parentId = parent.promise().id;
    auto p = entries_.find(parentId);
    // The child's frame was already released to the scheduler, so it must be destroyed here when
    // no parent entry can host it.
    if (p == entries_.end()) {
        child.destroy();
        return false;
    }
    uint64_t childId = Add(*p->second.host, child, parentId);
    // Linked before the child first runs, so that stopping the parent from the child's body
    // reaches the child too.
    p->second.child = childId;
    parent.promise().wait = Wait{Wait::Kind::Child, 0, {}, childId, engine_.currentFrame()};
    Resume(childId);
    p = entries_.find(parentId);
    if (p->second.stopped) return true;  // destroyed once it suspends
    // An entry that is still present means the child is waiting, so the parent stays suspended;
    // otherwise it ended during its first run.
    if (entries_.count(childId)) return true;
    p->second.child = 0;
    return false;
}

}  // namespace platform
