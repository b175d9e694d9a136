#include "platform/core/RuntimeContext.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<RuntimeContext*> g_current{nullptr};
std::atomic<size_t> g_nextSlot{0};
}  // namespace

RuntimeContext::RuntimeContext() : previous_(g_current.load()) { g_current.store(this); }

RuntimeContext::~RuntimeContext() {
    // Stays current while its state goes, so destructors that reach a static (a service thread
    // posting its last callback) find this context. A slot is unhooked before it is freed: a
    // call during its destruction gets a fresh one, which the loop frees in turn.
    RuntimeContext* saved = g_current.exchange(this);
    for (;;) {
        Slot slot{};
        {
            std::lock_guard lock(mutex_);
            if (order_.empty()) break;
            slot = order_.back();
            order_.pop_back();
            fast_[slot.id].store(nullptr, std::memory_order_release);
        }
        slot.free(slot.object);
    }
    g_current.store(saved == this ? previous_ : saved);
}

RuntimeContext& RuntimeContext::Current() {
    RuntimeContext* context = g_current.load(std::memory_order_acquire);
    if (!context) {
        std::fprintf(stderr, "platform::RuntimeContext::Current(): no runtime context exists; the program and "
                             "each test create one (platform::RuntimeContext) before using the engine's statics\n");
        std::abort();
    }
    return *context;
}

RuntimeContext* RuntimeContext::CurrentOrNull() { return g_current.load(std::memory_order_acquire); }

size_t RuntimeContext::NextSlotId() {
    size_t id = g_nextSlot.fetch_add(1);
    if (id >= kMaxSlots) {
        std::fprintf(stderr, "platform::RuntimeContext: more than %zu kinds of state; raise kMaxSlots\n", kMaxSlots);
        std::abort();
    }
    return id;
}

void* RuntimeContext::Create(size_t id, Make make, Free free) {
    std::lock_guard lock(mutex_);
    if (void* p = fast_[id].load(std::memory_order_acquire)) return p;
    // Made under the lock (recursive: a constructor may reach other state of this context).
    void* object = make();
    order_.push_back({id, object, free});
    fast_[id].store(object, std::memory_order_release);
    return object;
}

}  // namespace platform
