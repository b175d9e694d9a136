#include "platform/services/ServiceThread.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform {

ServiceThread::ServiceThread(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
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
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(name_ + ": task failed: " + e.what());
        } catch (...) {
            Log::Error(name_ + ": task failed");
        }
        lock.lock();
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace platform
