#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeContext.h"

// Singleton<> holds what every locator shares (the quitting flag, kept in the RuntimeContext);
// Singleton<T> is the locator of the scene component T: Singleton<PhraseViewer>::Instance(). It
// finds, it never creates: what a scene needs, its builder puts there.
template <class T = void>
class Singleton;

template <>
class Singleton<void> : public platform::Component {
public:
    // True once the application has begun quitting; from then on no instance is handed out, so
    // teardown code never creates nodes in scenes that are going away.
    static bool Quitting();

    // Subscribes the quitting flag to the running engine's quit (once per engine).
    static void WatchQuit();

    // Log lines and node names shared by Singleton<T> and SimpleSingleton<T>.
    // "[Singleton <TypeName>] " + text
    static std::string Message(std::string_view typeName, std::string_view text);
    static void WarnQuitting(std::string_view typeName);
    static void WarnSurplus(std::string_view typeName);
    static void ErrorMissing(std::string_view typeName);
    static bool HasEngine(std::string_view typeName);  // logs when there is none
};

template <class T>
class Singleton : public Singleton<void> {
public:
    // The live T of the loaded scenes: the cached one, else the first found (surplus copies are
    // destroyed). None while quitting, and none (with an error naming T) when no scene holds
    // one: the builders put every T the game reaches this way into its scene, so a missing one
    // is a wiring slip that the caller survives, never something made up on the spot.
    static T* Instance() { return Find(true); }
    // The same, without the error when no scene holds one, for a caller to whom that is a normal
    // moment: a menu's sound asked for between two scenes, whose players are gone or not yet in.
    static T* InstanceIfAny() { return Find(false); }

private:
    static T* Find(bool missingIsAnError) {
        static_assert(std::is_base_of_v<platform::Component, T>,
                      "Singleton<T>: T must be a scene component (derive from platform::Component)");
        const std::string typeName = platform::TypeName<T>();
        if (Quitting()) {
            WarnQuitting(typeName);
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(Lock());
        WatchQuit();
        platform::Ref<T>& cached = platform::RuntimeContext::State<Cache>().instance;
        if (cached.Exists()) return cached.get();
        if (!HasEngine(typeName)) return nullptr;

        std::vector<T*> found = platform::FindObjectsOfType<T>();
        if (found.size() > 1) {
            WarnSurplus(typeName);
            for (size_t i = 1; i < found.size(); ++i) platform::Destroy(found[i]);
        }
        if (found.empty()) {
            if (missingIsAnError) ErrorMissing(typeName);
            return nullptr;
        }
        cached = found[0];
        return found[0];
    }

public:

    // One per T; the game calls Instance only from the main thread, so it never contends.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }

protected:
    Singleton() = default;

    // For a class deriving from Singleton<T>: runs at the end of its creation.
    virtual void OnAwake() {}

    void Awake() override {
        WatchQuit();
        if (_persistent) platform::DontDestroyOnLoad(&node());
        OnAwake();
    }

    bool _persistent = true;

private:
    // The found T, kept by the run's context so a new run starts from nothing.
    struct Cache {
        platform::Ref<T> instance;
    };
};

// A scene or run-wide component its builder hands to a user, else the one the locator finds (for scenes
// assembled by hand, as tests do): the user then names it in one place and never searches for a
// part the builder gave it.
template <class T>
class Handed {
public:
    void Set(T* component) { _component = component; }
    bool IsHanded() const { return _component.Exists(); }
    T* get() const {
        if (_component.Exists()) return _component.get();
        // A run-wide component (SimpleSingleton) has its own locator.
        if constexpr (requires { T::Instance(); }) return T::Instance();
        else return Singleton<T>::Instance();
    }

private:
    platform::Ref<T> _component;
};
