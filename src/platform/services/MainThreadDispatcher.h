#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace platform {

// Brings work from a service thread to the main thread: Post() from any thread, and the work
// runs on the main thread at the start of the next engine frame (the input phase), in the order
// posted. Register it with Engine::AddHooks (Services::Attach does). An exception thrown by the
// work is reported to the engine and the rest still runs.
class MainThreadDispatcher : public IFrameHooks {
public:
    MainThreadDispatcher();
    ~MainThreadDispatcher() override;

    void Post(std::function<void()> work);
    // Dropped instead of run when `owner` is destroyed or being destroyed by then (checked on the
    // main thread).
    void Post(const Object& owner, std::function<void()> work);

    // A handler for a service notification that copies its arguments and posts the call, so the
    // handler body runs on the main thread in the next frame. Safe to call after the dispatcher
    // is gone (the call is dropped).
    template <class... Args, class F>
    std::function<void(Args...)> Marshal(F&& handler) {
        return MarshalImpl<Args...>(nullptr, std::forward<F>(handler));
    }
    template <class... Args, class F>
    std::function<void(Args...)> Marshal(const Object& owner, F&& handler) {
        return MarshalImpl<Args...>(owner.life(), std::forward<F>(handler));
    }

    // Main thread: runs the work posted before this call. Returns how many ran.
    size_t RunPending();
    size_t pendingCount() const;
    // Main thread: forgets the work not yet run (tests).
    void Clear();

    void PollInput() override { RunPending(); }

private:
    struct Item {
        std::shared_ptr<Life> owner;
        std::function<void()> work;
    };
    struct Queue {
        std::mutex mutex;
        std::vector<Item> items;
        void Push(std::shared_ptr<Life> owner, std::function<void()> work) {
            std::lock_guard lock(mutex);
            items.push_back({std::move(owner), std::move(work)});
        }
    };

    template <class... Args, class F>
    std::function<void(Args...)> MarshalImpl(std::shared_ptr<Life> owner, F&& handler) {
        std::weak_ptr<Queue> weak = queue_;
        return [weak, owner = std::move(owner), handler = std::forward<F>(handler)](Args... args) {
            auto queue = weak.lock();
            if (!queue) return;
            queue->Push(owner, [handler, saved = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
                std::apply(handler, saved);
            });
        };
    }

    std::shared_ptr<Queue> queue_;
};

}  // namespace platform
