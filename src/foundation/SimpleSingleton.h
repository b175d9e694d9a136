#pragma once
#include <type_traits>

#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

// Base of the components that exist once for the whole run (class Wallet : public
// SimpleSingleton<Wallet>). The first one created wins; a later copy destroys its own node.
// Every one's node survives scene loads.
template <class T>
class SimpleSingleton : public platform::Component {
public:
    // The registered T, or the first active one found in the loaded scenes; nothing (with an
    // error logged) when there is none anywhere.
    static T* Instance() {
        if (!_instance.Exists()) {
            if (!Singleton<>::HasEngine(platform::TypeName<T>())) return nullptr;
            _instance = platform::FindObjectOfType<T>();
            if (!_instance.Exists())
                Singleton<>::ErrorMissing(platform::TypeName<T>());
        }
        return _instance.Exists() ? _instance.get() : nullptr;
    }

protected:
    SimpleSingleton() = default;

    // Whether this component is the registered one (looks nothing up, logs nothing).
    bool IsRegistered() const { return _instance.Exists() && _instance.get() == static_cast<const T*>(this); }

    // The creation step. A subclass that needs its own Awake overrides it and calls this first.
    void Awake() override {
        static_assert(std::is_base_of_v<SimpleSingleton<T>, T>,
                      "SimpleSingleton<T>: T must be the deriving class itself");
        Singleton<>::WatchQuit();
        T* self = static_cast<T*>(this);
        if (!_instance.Exists())
            _instance = self;
        else if (_instance.get() != self)
            platform::Destroy(&node());
        platform::DontDestroyOnLoad(&node());
    }

private:
    static inline platform::Ref<T> _instance;
};
