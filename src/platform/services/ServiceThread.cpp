/*
 * Runs posted tasks one after another, in one of two forms chosen by VELMORA_SERVICE_THREADS. With
 * threads, Post fills a queue under mutex_ and wakes Run, which takes tasks from the front and
 * counts them for Flush. Without threads, Post schedules a Drain on the browser's event loop, and
 * Flush runs the queue in place. Both forms run tasks through RunTask, so an exception is logged
 * and the following tasks still run.
 */
#include "platform/services/ServiceThread.h"

#include <exception>

#include "platform/core/Log.h"

#if !VELMORA_SERVICE_THREADS
#include <emscripten.h>
#endif

namespace platform {

namespace {

void RunTask(const std::string& name, const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& e) {
        Log::Error(name + ": task failed: " + e.what());
    } catch (...) {
        Log::Error(name + ": task failed");
    }
}

}  // namespace

#if VELMORA_SERVICE_THREADS

ServiceThread::ServiceThread(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Cleared under the same lock that sets stopping_, so Run sees the flag when it next holds
        // the mutex and Post adds nothing afterwards.
        tasks_.clear();
    }
    wake_.notify_all();
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ServiceThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        ++posted_;
    }
    wake_.notify_one();
}

void ServiceThread::Flush() {
    if (IsCurrent()) return;
    std::unique_lock lock(mutex_);
    // The count fixes the end of the wait: with posted_ at 5 and finished_ at 3 it waits for two
    // more tasks, and later posts do not extend it.
    const uint64_t target = posted_;
    done_.wait(lock, [&] { return stopping_ || finished_ >= target; });
}

void ServiceThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked while the task runs, so the task itself may call Post without deadlocking on
        // mutex_.
        lock.unlock();
        RunTask(name_, task);
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}

bool ServiceThread::IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

#else

struct ServiceThread::Queue {
    std::deque<std::function<void()>> tasks;
    bool scheduled = false;
    int running = 0;
};

ServiceThread::ServiceThread(std::string name) : name_(std::move(name)), queue_(std::make_shared<Queue>()) {}

// Tasks not yet run are dropped with the queue; a drain already scheduled finds it gone.
ServiceThread::~ServiceThread() = default;

void ServiceThread::Post(std::function<void()> task) {
    queue_->tasks.push_back(std::move(task));
    if (queue_->scheduled) return;
    queue_->scheduled = true;
    // The name travels with the queue's handle: the drain may come after this object is gone.
    emscripten_async_call(&ServiceThread::Drain, new std::pair<std::weak_ptr<Queue>, std::string>(queue_, name_), 0);
}

void ServiceThread::Drain(void* handle) {
    std::unique_ptr<std::pair<std::weak_ptr<Queue>, std::string>> owned(
        static_cast<std::pair<std::weak_ptr<Queue>, std::string>*>(handle));
    std::shared_ptr<Queue> queue = owned->first.lock();
    if (!queue) return;
    queue->scheduled = false;
    // Only what was posted before this drain: a task that posts another leaves it for the next.
    std::deque<std::function<void()>> batch;
    batch.swap(queue->tasks);
    // A non-zero count makes IsCurrent true, so a Flush from inside a task returns at once instead
    // of running later tasks within it.
    ++queue->running;
    for (const auto& task : batch) RunTask(owned->second, task);
    --queue->running;
}

void ServiceThread::Flush() {
    if (IsCurrent()) return;
    std::shared_ptr<Queue> queue = queue_;
    ++queue->running;
    // Unlike Drain, this also runs tasks that these tasks post; scheduled stays set, and the
    // pending drain later takes whatever has been queued by then.
    while (!queue->tasks.empty()) {
        auto task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
        RunTask(name_, task);
    }
    --queue->running;
}

bool ServiceThread::IsCurrent() const { return queue_->running > 0; }

#endif

}  // namespace platform
