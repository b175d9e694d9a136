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

// Singleton<> holds what every locator shares (the quitting flag, kept in the RuntimeContext);
// Singleton<T> is the locator of the scene component T: Singleton<PhraseViewer>::Instance().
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
    static void WarnMissing(std::string_view typeName);
    static void ErrorMissing(std::string_view typeName);
    static std::string CreatedNodeName(std::string_view typeName);  // "(Singleton)TypeName"
    static bool HasEngine(std::string_view typeName);               // logs when there is none
};

template <class T>
class Singleton : public Singleton<void> {
public:
    // The live T of the loaded scenes: the cached one, else the first found (surplus copies are
    // destroyed), else a new node "(Singleton)T" holding a default T. Nothing only while quitting.
    static T* Instance() {
        static_assert(std::is_base_of_v<platform::Component, T>,
                      "Singleton<T>: T must be a scene component (derive from platform::Component)");
        static_assert(std::is_default_constructible_v<T>,
                      "Singleton<T>: T must be default-constructible so a missing one can be created");
        const std::string typeName = platform::TypeName<T>();
        if (Quitting()) {
            WarnQuitting(typeName);
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(Lock());
        WatchQuit();
        if (_instanse.Exists()) return _instanse.get();
        if (!HasEngine(typeName)) return nullptr;

        std::vector<T*> found = platform::FindObjectsOfType<T>();
        if (found.size() > 1) {
            WarnSurplus(typeName);
            for (size_t i = 1; i < found.size(); ++i) platform::Destroy(found[i]);
        }
        if (!found.empty()) {
            _instanse = found[0];
            return found[0];
        }

        WarnMissing(typeName);
        platform::Node* node = platform::CreateNode(CreatedNodeName(typeName));
        // Cached before it wakes, so a T that asks for itself in Awake gets this one.
        node->SetActive(false);
        T* created = node->template AddComponent<T>();
        _instanse = created;
        node->SetActive(true);
        return created;
    }

    // One per T; the game calls Instance only from the main thread, so it never contends. It is
    // recursive because creating a T runs its Awake, which may ask for Instance again.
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
    static inline platform::Ref<T> _instanse;
};
