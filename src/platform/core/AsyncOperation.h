#pragma once
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {

class Scene;

// Progress of an asynchronous load or unload. A scene load reports progress up to 0.9 while it
// builds; with allowSceneActivation false it stays at 0.9 until activation is allowed, then it
// activates, reaches 1 and is done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    Event<AsyncOperation*> completed;
    // The scene being loaded or unloaded (known at once; not loaded until activation).
    Scene* scene() const { return scene_; }

    // For the operation's owner.
    void SetProgress(float p) { progress_ = p; }
    void Complete() { if (done_) return; progress_ = 1; done_ = true; completed.Raise(this); }
    void SetScene(Scene* scene) { scene_ = scene; }

private:
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    Scene* scene_ = nullptr;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// `co_await op` inside a routine waits until the operation is done.
inline detail::WaitAwaiter operator co_await(const AsyncOperationPtr& op) {
    auto awaiter = WaitUntil([op] { return !op || op->isDone(); });
    awaiter.ready = !op || op->isDone();
    return awaiter;
}

}  // namespace platform
