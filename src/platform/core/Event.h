#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

// A handler connected to an Event, undone when this is destroyed, disconnected or assigned
// over. Move-only. Harmless when the event is gone first, and safe to drop from inside a raise
// of that event (the running raise still calls the handlers it began with).
// A component that listens while enabled keeps one as a member, made in OnEnable and
// disconnected in OnDisable.
class [[nodiscard]] ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& o) noexcept
        : event_(std::exchange(o.event_, nullptr)), detach_(o.detach_), alive_(std::move(o.alive_)),
          token_(std::exchange(o.token_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            event_ = std::exchange(o.event_, nullptr);
            detach_ = o.detach_;
            alive_ = std::move(o.alive_);
            token_ = std::exchange(o.token_, 0);
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (event_ && !alive_.expired()) detach_(event_, token_);
        event_ = nullptr;
        alive_.reset();
        token_ = 0;
    }
    // True until disconnected or until its event is gone.
    bool connected() const { return event_ && !alive_.expired(); }

private:
    template <class... Args>
    friend class Event;
    using Detach = void (*)(void* event, uint64_t token);
    ScopedConnection(void* event, Detach detach, std::weak_ptr<const void> alive, uint64_t token)
        : event_(event), detach_(detach), alive_(std::move(alive)), token_(token) {}

    void* event_ = nullptr;
    Detach detach_ = nullptr;
    std::weak_ptr<const void> alive_;
    uint64_t token_ = 0;
};

// Multicast event with the semantics of the game's delegates:
// - handlers run synchronously, in subscription order; connecting twice means being called twice;
// - a raise runs the handlers connected when it began: connecting or disconnecting during a
//   raise is safe and takes effect from the next raise;
// - a handler whose object (a platform::Object) has been freed is skipped and dropped;
// - raising with no subscriber does nothing.
// Subscribing is Connect, which hands back the ScopedConnection that undoes it. Add is for
// handlers that stay for the life of the event, or of the owner object they name.
// Not copyable or movable: connections refer to the event where it stands.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The member may belong to a base of T (Connect(this, &Base::OnChanged)) and may take its
    // parameters by const reference. A T that is a platform::Object is skipped once freed.
    template <class T, class M, class... P>
    ScopedConnection Connect(T* object, void (M::*method)(P...)) {
        static_assert(std::is_base_of_v<M, T>,
                      "Event::Connect: the member must belong to the object's class or a base");
        static_assert(sizeof...(P) == sizeof...(Args) && std::is_invocable_v<void (M::*)(P...), T*, Args...>,
                      "Event::Connect: the member's parameters must accept the event's arguments");
        std::shared_ptr<Life> life;
        if constexpr (std::is_base_of_v<Object, T>) life = object->life();
        return Connection(Push(std::move(life), [object, method](Args... a) { (object->*method)(a...); }));
    }
    ScopedConnection Connect(std::function<void(Args...)> fn) { return Connection(Push(nullptr, std::move(fn))); }
    // Calls fn only while `owner` lives.
    ScopedConnection Connect(const Object& owner, std::function<void(Args...)> fn) {
        return Connection(Push(owner.life(), std::move(fn)));
    }

    // For as long as the event exists.
    void Add(std::function<void(Args...)> fn) { Push(nullptr, std::move(fn)); }
    // For as long as `owner` lives: wiring between the parts of one object.
    void Add(const Object& owner, std::function<void(Args...)> fn) { Push(owner.life(), std::move(fn)); }

    void Raise(Args... args) const {
        auto snapshot = entries_;  // handlers connected when the raise began
        if (!snapshot) return;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) { sawDead = true; continue; }
            e.call(args...);
        }
        if (sawDead) const_cast<Event*>(this)->DropDead();
    }
    void operator()(Args... args) const { Raise(args...); }
    // Like Raise, but a handler that throws is handed to `report` and the others still run.
    template <class Report>
    void RaiseReporting(const Report& report, Args... args) const {
        auto snapshot = entries_;
        if (!snapshot) return;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) { sawDead = true; continue; }
            try {
                e.call(args...);
            } catch (...) {
                report(std::current_exception());
            }
        }
        if (sawDead) const_cast<Event*>(this)->DropDead();
    }

    size_t count() const { return entries_ ? entries_->size() : 0; }
    bool empty() const { return count() == 0; }
    void Clear() { entries_.reset(); }

private:
    using Token = uint64_t;
    struct Entry {
        Token token = 0;
        std::shared_ptr<Life> life;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Entry>;

    Token Push(std::shared_ptr<Life> life, std::function<void(Args...)> fn) {
        Entry e;
        e.token = ++nextToken_;
        e.life = std::move(life);
        e.call = std::move(fn);
        auto list = Copy();
        list->push_back(std::move(e));
        entries_ = std::move(list);
        return nextToken_;
    }
    void Remove(Token token) {
        if (!entries_) return;
        for (size_t i = 0; i < entries_->size(); ++i)
            if ((*entries_)[i].token == token) {
                auto list = Copy();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                entries_ = std::move(list);
                return;
            }
    }
    ScopedConnection Connection(Token token) {
        if (!alive_) alive_ = std::make_shared<char>();
        return ScopedConnection(this, [](void* event, Token t) { static_cast<Event*>(event)->Remove(t); },
                                std::weak_ptr<const void>(alive_), token);
    }

    // Copy-on-write so a running raise keeps its own list.
    std::shared_ptr<List> Copy() const { return entries_ ? std::make_shared<List>(*entries_) : std::make_shared<List>(); }
    void DropDead() {
        auto list = Copy();
        std::erase_if(*list, [](const Entry& e) { return e.life && !e.life->alive; });
        entries_ = std::move(list);
    }

    std::shared_ptr<List> entries_;
    Token nextToken_ = 0;
    // Held only by the event: its connections watch it expire.
    std::shared_ptr<const void> alive_;
};

}  // namespace platform
