#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A browser build without threads runs a service's tasks on the main thread instead, each from
// the browser's event loop after the call that posted it has returned, so a listener still
// never runs inside the call that raised it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VELMORA_SERVICE_THREADS 0
#else
#define VELMORA_SERVICE_THREADS 1
#endif

// A worker thread of a device service: tasks run one at a time, in the order posted, away from
// the main thread (as a phone's service calls back from threads of its own).
class ServiceThread {
public:
    explicit ServiceThread(std::string name);
    // Stops the thread; tasks not yet started are dropped, a running one is waited for.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Any thread.
    void Post(std::function<void()> task);
    // Blocks until every task posted before the call has run. Returns at once when called from
    // the worker itself, which cannot wait for itself.
    void Flush();
    bool IsCurrent() const;
    const std::string& name() const { return name_; }

private:
#if VELMORA_SERVICE_THREADS
    void Run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> tasks_;
    uint64_t posted_ = 0;
    uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the members above exist
#else
    struct Queue;
    static void Drain(void* weakQueue);
    std::string name_;
    std::shared_ptr<Queue> queue_;
#endif
};

}  // namespace platform
