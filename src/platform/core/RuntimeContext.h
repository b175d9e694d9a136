#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

// Everything one run of the game holds process-wide, outside the engine object: the current
// preferences store, the content root, the localization tables with their language event and
// system-language source, the screen size, input and the interface's event system, the device
// services, the audio source registry, the current renderer and audio system, the random
// source, the picture and font caches (keyed by names under the content root), and from the
// game everything class-level: the singletons' registrations, the locator caches and the
// quitting flag, the class-level events (the wallet's, the ads', the shop requests, the
// purchases), the ads' availability and application key, the daily crystal allowance, the
// registered menu layer and localizer, and the settings menu's chosen language.
//
// The program (GameApp) and each test fixture create one before anything else and destroy it
// after everything else; constructing one makes it current, destroying it makes the one before
// it current again (or none). The static calls the game uses (PlayerPrefs::GetInt,
// ContentRoot::Get, LocalizationTable::Localize, Screen::width, Input::..., Services::ads, ...)
// forward to the current context, so a test that makes its own starts from a clean run and
// leaves nothing behind.
//
// This layer knows none of those pieces: each layer keeps its own state in a struct of its
// .cpp, reached through Get<State>(), made on first use and destroyed with the context, newest
// first. Get is safe from any thread (service callbacks reach the services from theirs).
//
// Left process-wide on purpose: the log (written from any thread, before the first context and
// after the last), the current Engine (the engine object itself), object ids, constant tables,
// locks, the loaded sound library's entry points and the skeleton cache, which is keyed by the
// file itself and holds only weak references.
class RuntimeContext {
public:
    RuntimeContext();
    ~RuntimeContext();
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;

    // The current context; without one the program stops with a message saying to create it.
    static RuntimeContext& Current();
    static RuntimeContext* CurrentOrNull();

    // This context's T, default-constructed on first use.
    template <class T>
    T& Get() {
        const size_t id = SlotId<T>();
        if (void* p = fast_[id].load(std::memory_order_acquire)) return *static_cast<T*>(p);
        return *static_cast<T*>(Create(id, [] { return static_cast<void*>(new T()); },
                                       [](void* p) { delete static_cast<T*>(p); }));
    }
    // This context's T if it was made, else null.
    template <class T>
    T* Find() const {
        return static_cast<T*>(fast_[SlotId<T>()].load(std::memory_order_acquire));
    }

    // Shorthand for Current().Get<T>(), what the static forwards use.
    template <class T>
    static T& State() {
        return Current().Get<T>();
    }
    // The current context's T if there is a context and it made one: for teardown paths that
    // must not create state (or stop the program) on their way out.
    template <class T>
    static T* StateIfAny() {
        RuntimeContext* context = CurrentOrNull();
        return context ? context->Find<T>() : nullptr;
    }

private:
    // The game's class-level events and locator caches take one each, beside the engine's own.
    static constexpr size_t kMaxSlots = 256;
    using Make = void* (*)();
    using Free = void (*)(void*);
    struct Slot {
        size_t id;
        void* object;
        Free free;
    };

    static size_t NextSlotId();
    // One small number per kind of state, the same in every context.
    template <class T>
    static size_t SlotId() {
        static const size_t id = NextSlotId();
        return id;
    }
    void* Create(size_t id, Make make, Free free);

    std::array<std::atomic<void*>, kMaxSlots> fast_{};
    std::recursive_mutex mutex_;
    std::vector<Slot> order_;  // creation order; destroyed newest first
    RuntimeContext* previous_ = nullptr;
};

}  // namespace platform
