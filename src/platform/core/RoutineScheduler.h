#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
class Engine;

// Owns the frames of running routines and resumes them in the engine's routine and
// end-of-frame phases. Each routine belongs to a host component; a routine awaited by another
// runs as its child under the same host.
//
// Timing rules (all waits stamp the frame they began in):
// - no wait resumes in the routine phase of the frame it began in; end-of-frame waits resume in
//   the end-of-frame phase of that same frame (or of the next frame when begun between Steps or
//   inside the end-of-frame phase);
// - a seconds wait begun at time T for t seconds is due once time >= T + t - 1e-5, so float
//   durations and steps (0.3 s at 60 fps = 18 frames, 0.25 s = 15) meet exactly;
// - a condition is first checked in the next frame's routine phase;
// - a child that ends resumes its parent at once, inside the same phase.
class RoutineScheduler {
public:
    static constexpr double kTimeTolerance = 1e-5;

    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine to its first wait; the handle reads as not running if it already ended.
    RoutineHandle Start(Component& host, Routine routine);
    void Stop(uint64_t id);  // with its children; a running frame is destroyed once it suspends
    void StopAll(const Component& host);
    void StopEverything();
    bool IsRunning(uint64_t id) const;
    size_t runningCount() const;
    bool HasRoutines(const Component& host) const;

    void ResumeDue();         // routine phase
    void ResumeEndOfFrame();  // end-of-frame phase

    // For the awaiters.
    void OnSuspend(Routine::Handle handle, const Wait& wait);
    bool StartChild(Routine::Handle parent, Routine::Handle child);  // true: the parent waits

private:
    struct Entry {
        uint64_t id = 0;
        const Component* host = nullptr;
        std::shared_ptr<Life> hostLife;
        Routine::Handle handle;
        uint64_t parent = 0;
        uint64_t child = 0;
        bool stopped = false;
        bool running = false;
    };
    uint64_t Add(const Component& host, Routine::Handle handle, uint64_t parent);
    void Resume(uint64_t id);
    void Erase(uint64_t id);  // destroys the frame
    bool Due(const Entry& e);

    Engine& engine_;
    std::map<uint64_t, Entry> entries_;  // ordered by start: resumption order
    std::unordered_map<const Component*, int> perHost_;
    uint64_t nextId_ = 0;
};

}  // namespace platform
