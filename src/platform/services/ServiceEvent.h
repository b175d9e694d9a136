#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// A notification of a device service, raised from the service's own thread.
//
// What a listener may do, since it runs on that thread while the game runs on the main one:
// - set an atomic flag (std::atomic<bool>) that the main thread reads in its next frame;
// - hand the work to the main thread with MainThreadDispatcher::Post or Marshal.
// It must not touch nodes, components, events or anything else of the engine, and must not
// wait for the main thread. Remove() waits for a listener that is running on the service thread,
// so once Remove() has returned the listener is never called again and its owner may be freed.
// A listener may remove itself (or add others) from inside its own call.
template <class... Args>
class ServiceEvent {
public:
    using Token = uint64_t;
    using Handler = std::function<void(Args...)>;

    Token Add(Handler handler) {
        std::lock_guard lock(mutex_);
        auto list = std::make_shared<List>(*entries_);
        list->push_back({++nextToken_, std::make_shared<Handler>(std::move(handler))});
        entries_ = std::move(list);
        return nextToken_;
    }
    void Remove(Token token) {
        std::lock_guard lock(mutex_);
        auto list = std::make_shared<List>(*entries_);
        std::erase_if(*list, [&](const Entry& e) { return e.token == token; });
        entries_ = std::move(list);
    }
    // Any thread. Runs the listeners present when the raise began that are still present when
    // their turn comes, in the order added. An exception from a listener does not stop the
    // others; the first one is returned for the caller to report.
    std::exception_ptr Raise(Args... args) const {
        std::lock_guard lock(mutex_);
        std::exception_ptr first;
        const auto snapshot = entries_;
        for (const Entry& e : *snapshot) {
            if (!Contains(e.token)) continue;  // removed by an earlier listener of this raise
            try {
                (*e.handler)(args...);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        return first;
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_->size();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_ = std::make_shared<List>();
    }

private:
    struct Entry {
        Token token;
        std::shared_ptr<Handler> handler;
    };
    using List = std::vector<Entry>;
    bool Contains(Token token) const {
        for (const Entry& e : *entries_)
            if (e.token == token) return true;
        return false;
    }

    // Recursive: a listener may add or remove while its raise holds the lock on the same thread.
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<List> entries_ = std::make_shared<List>();
    Token nextToken_ = 0;
};

// Removes a listener when it goes out of scope (subscribe in OnEnable, Disconnect in OnDisable).
template <class... Args>
class ServiceConnection {
public:
    ServiceConnection() = default;
    ServiceConnection(ServiceEvent<Args...>& event, typename ServiceEvent<Args...>::Handler handler)
        : event_(&event), token_(event.Add(std::move(handler))) {}
    ServiceConnection(ServiceConnection&& o) noexcept
        : event_(std::exchange(o.event_, nullptr)), token_(o.token_) {}
    ServiceConnection& operator=(ServiceConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            event_ = std::exchange(o.event_, nullptr);
            token_ = o.token_;
        }
        return *this;
    }
    ~ServiceConnection() { Disconnect(); }
    void Disconnect() {
        if (event_) event_->Remove(token_);
        event_ = nullptr;
    }
    bool connected() const { return event_ != nullptr; }

private:
    ServiceEvent<Args...>* event_ = nullptr;
    typename ServiceEvent<Args...>::Token token_ = 0;
};

}  // namespace platform
