#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/RuntimeContext.h"

namespace platform {

// A class-level event whose subscribers belong to the current RuntimeContext. Declared as a
// static member (static inline ContextEvent<Tag> changed;), it keeps the call syntax of a plain
// static Event (Owner::changed.Connect(this, &T::On), Owner::changed.Raise()) while a new context
// starts with no subscriber. `Tag` names the event, so two events of one class stay apart.
template <class Tag, class... Args>
class ContextEvent {
public:
    Event<Args...>& get() const { return RuntimeContext::State<Holder>().event; }
    operator Event<Args...>&() const { return get(); }

    template <class... A>
    decltype(auto) Add(A&&... a) const {
        return get().Add(std::forward<A>(a)...);
    }
    template <class... A>
    [[nodiscard]] ScopedConnection Connect(A&&... a) const {
        return get().Connect(std::forward<A>(a)...);
    }
    void Raise(Args... args) const { get().Raise(args...); }
    void operator()(Args... args) const { get().Raise(args...); }
    size_t count() const { return get().count(); }
    bool empty() const { return get().empty(); }
    std::weak_ptr<char> lifeToken() const { return get().lifeToken(); }

private:
    struct Holder {
        Event<Args...> event;
    };
};

}  // namespace platform
