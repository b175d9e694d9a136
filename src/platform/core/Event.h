#pragma once
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

// Multicast event with the semantics of the game's delegates:
// - handlers run synchronously, in subscription order;
// - Remove(obj, &T::Method) removes the last subscription of that same object and member;
//   subscribing twice means being called twice;
// - a raise runs the handlers subscribed when it began: adding or removing during a raise is
//   safe and takes effect from the next raise;
// - a handler whose object (a platform::Object) has been freed is skipped and dropped;
// - raising with no subscriber does nothing.
template <class... Args>
class Event {
public:
    // A subscription made with a callable; Remove(token) or a ScopedConnection undoes it.
    using Token = uint64_t;

    // The member may belong to a base of T (Add(this, &Base::OnChanged)) and may take its
    // parameters by const reference.
    template <class T, class M, class... P>
    void Add(T* object, void (M::*method)(P...)) {
        static_assert(std::is_base_of_v<M, T>, "Event::Add: the member must belong to the object's class or a base");
        static_assert(sizeof...(P) == sizeof...(Args) && std::is_invocable_v<void (M::*)(P...), T*, Args...>,
                      "Event::Add: the member's parameters must accept the event's arguments");
        static_assert(sizeof(method) <= sizeof(Entry::member), "Event::Add: member pointer too large");
        Entry e;
        e.object = static_cast<const void*>(object);
        std::memcpy(e.member, &method, sizeof(method));
        e.memberSize = sizeof(method);
        if constexpr (std::is_base_of_v<Object, T>) e.life = object->life();
        e.call = [object, method](Args... a) { (object->*method)(a...); };
        auto list = Copy();
        list->push_back(std::move(e));
        entries_ = std::move(list);
    }
    template <class T, class M, class... P>
    void Remove(T* object, void (M::*method)(P...)) {
        if (!entries_) return;
        const void* key = static_cast<const void*>(object);
        for (size_t i = entries_->size(); i-- > 0;) {
            const Entry& it = (*entries_)[i];
            if (it.object == key && it.memberSize == sizeof(method) &&
                std::memcmp(it.member, &method, sizeof(method)) == 0) {
                auto list = Copy();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                entries_ = std::move(list);
                return;
            }
        }
    }
    Token Add(std::function<void(Args...)> fn) {
        Entry e;
        Token token = e.token = ++nextToken_;
        e.call = std::move(fn);
        auto list = Copy();
        list->push_back(std::move(e));
        entries_ = std::move(list);
        return token;
    }
    // Calls fn only while `owner` lives.
    Token Add(const Object& owner, std::function<void(Args...)> fn) {
        Entry e;
        Token token = e.token = ++nextToken_;
        e.life = owner.life();
        e.call = std::move(fn);
        auto list = Copy();
        list->push_back(std::move(e));
        entries_ = std::move(list);
        return token;
    }
    void Remove(Token token) {
        if (!entries_ || token == 0) return;
        for (size_t i = 0; i < entries_->size(); ++i)
            if ((*entries_)[i].token == token) {
                auto list = Copy();
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                entries_ = std::move(list);
                return;
            }
    }

    void Raise(Args... args) const {
        auto snapshot = entries_;  // handlers subscribed when the raise began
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
    // Shared with ScopedConnections so they can tell whether the event still exists.
    std::weak_ptr<char> lifeToken() const {
        if (!lifeToken_) lifeToken_ = std::make_shared<char>();
        return lifeToken_;
    }
    bool empty() const { return count() == 0; }
    void Clear() { entries_.reset(); }

private:
    struct Entry {
        const void* object = nullptr;
        alignas(std::max_align_t) unsigned char member[2 * sizeof(void*) + sizeof(std::ptrdiff_t)] = {};
        size_t memberSize = 0;
        Token token = 0;
        std::shared_ptr<Life> life;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Entry>;

    // Copy-on-write so a running raise keeps its own list.
    std::shared_ptr<List> Copy() const { return entries_ ? std::make_shared<List>(*entries_) : std::make_shared<List>(); }
    void DropDead() {
        auto list = Copy();
        std::erase_if(*list, [](const Entry& e) { return e.life && !e.life->alive; });
        entries_ = std::move(list);
    }

    std::shared_ptr<List> entries_;
    Token nextToken_ = 0;
    mutable std::shared_ptr<char> lifeToken_;
};

// Unsubscribes a callable subscription when it goes out of scope (harmless if the event is
// already gone).
template <class... Args>
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Event<Args...>& event, std::function<void(Args...)> fn)
        : event_(&event), alive_(event.lifeToken()), token_(event.Add(std::move(fn))) {}
    ScopedConnection(ScopedConnection&& o) noexcept
        : event_(std::exchange(o.event_, nullptr)), alive_(std::move(o.alive_)), token_(o.token_) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            event_ = std::exchange(o.event_, nullptr);
            alive_ = std::move(o.alive_);
            token_ = o.token_;
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }
    void Disconnect() {
        if (event_ && !alive_.expired()) event_->Remove(token_);
        event_ = nullptr;
        alive_.reset();
    }
    bool connected() const { return event_ && !alive_.expired(); }
private:
    Event<Args...>* event_ = nullptr;
    std::weak_ptr<char> alive_;
    typename Event<Args...>::Token token_ = 0;
};

}  // namespace platform
