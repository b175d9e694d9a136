/*
 * Keeps posted work in a mutex-guarded queue that RunPending empties in one go. Marshalled
 * handlers hold the queue weakly, so they can outlive the dispatcher.
 */
#include "platform/services/MainThreadDispatcher.h"

#include "platform/core/Log.h"

namespace platform {

MainThreadDispatcher::MainThreadDispatcher() : queue_(std::make_shared<Queue>()) {}

MainThreadDispatcher::~MainThreadDispatcher() = default;

void MainThreadDispatcher::Post(std::function<void()> work) { queue_->Push(nullptr, std::move(work)); }

void MainThreadDispatcher::Post(const Object& owner, std::function<void()> work) {
    queue_->Push(owner.life(), std::move(work));
}

size_t MainThreadDispatcher::RunPending() {
    std::vector<Item> batch;
    {
        std::lock_guard lock(queue_->mutex);
        // Taking the whole list lets the work run without the lock, so it may post again; what it
        // posts waits for the next call.
        batch.swap(queue_->items);
    }
    size_t ran = 0;
    for (Item& item : batch) {
        // Tested just before each item, so work earlier in the batch that destroys an owner also
        // cancels that owner's later items.
        if (item.owner && (!item.owner->alive || item.owner->destroying)) continue;
        ++ran;
        try {
            item.work();
        } catch (...) {
            if (Engine* engine = Engine::CurrentOrNull())
                engine->ReportException(std::current_exception(), "main-thread callback");
            else
                Log::Error("MainThreadDispatcher: a callback threw outside the engine");
        }
    }
    return ran;
}

size_t MainThreadDispatcher::pendingCount() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->items.size();
}

void MainThreadDispatcher::Clear() {
    // Declared before the lock so that it is destroyed after the unlock: destructors of captured
    // values may then post without deadlock.
    std::vector<Item> dropped;
    std::lock_guard lock(queue_->mutex);
    dropped.swap(queue_->items);
}

}  // namespace platform
