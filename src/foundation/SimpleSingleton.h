#pragma once
#include <type_traits>

#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeContext.h"

// Base of the components that exist once for the whole run (class Wallet : public
// SimpleSingleton<Wallet>). The first one created wins; a later copy destroys its own node.
// Every one's node survives scene loads.
template <class T>
class SimpleSingleton : public platform::Component {
public:
    // The registered T, or the first active one found in the loaded scenes; nothing (with an
    // error logged) when there is none anywhere.
    static T* Instance() {
        platform::Ref<T>& instance = Registration();
        if (!instance.Exists()) {
            if (!Singleton<>::HasEngine(platform::TypeName<T>())) return nullptr;
            instance = platform::FindObjectOfType<T>();
            if (!instance.Exists())
                Singleton<>::ErrorMissing(platform::TypeName<T>());
        }
        return instance.Exists() ? instance.get() : nullptr;
    }

protected:
    SimpleSingleton() = default;

    // Whether this component is the registered one (looks nothing up, logs nothing).
    bool IsRegistered() const {
        const auto* state = platform::RuntimeContext::StateIfAny<Registered>();
        return state && state->instance.Exists() && state->instance.get() == static_cast<const T*>(this);
    }

    // The creation step. A subclass that needs its own Awake overrides it and calls this first.
    void Awake() override {
        static_assert(std::is_base_of_v<SimpleSingleton<T>, T>,
                      "SimpleSingleton<T>: T must be the deriving class itself");
        Singleton<>::WatchQuit();
        T* self = static_cast<T*>(this);
        platform::Ref<T>& instance = Registration();
        if (!instance.Exists())
            instance = self;
        else if (instance.get() != self)
            platform::Destroy(&node());
        platform::DontDestroyOnLoad(&node());
    }

private:
    // The registered T, kept by the run's context so a new run starts with none.
    struct Registered {
        platform::Ref<T> instance;
    };
    static platform::Ref<T>& Registration() { return platform::RuntimeContext::State<Registered>().instance; }
};
