/*
 * Keeps one menu layer per run in the runtime context's state. Register fills that entry; Instance
 * reads it, and falls back to a search of the loaded scenes when the entry's owner is gone.
 */
#include "books/IMenuLayer.h"

#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeContext.h"

namespace {
constexpr const char* kTypeName = "IMenuLayer";

// The registered layer of this run; the owner tells whether it still lives.
struct Registered {
    platform::Ref<platform::Component> owner;
    IMenuLayer* layer = nullptr;
};
Registered& Registration() { return platform::RuntimeContext::State<Registered>(); }
}  // namespace

IMenuLayer* IMenuLayer::Instance() {
    Registered& registered = Registration();
    // The raw layer pointer dangles once its owner is destroyed, so it is read only behind this
    // check.
    if (registered.owner.Exists()) return registered.layer;
    if (!Singleton<>::HasEngine(kTypeName)) return nullptr;
    if (IMenuLayer* found = platform::FindObjectOfType<IMenuLayer>()) {
        // A found layer that is no component is returned but not kept.
        if (auto* owner = dynamic_cast<platform::Component*>(found)) {
            registered.owner = owner;
            registered.layer = found;
        }
        return found;
    }
    Singleton<>::ErrorMissing(kTypeName);
    return nullptr;
}

void IMenuLayer::Register(platform::Component& owner) {
    Registered& registered = Registration();
    registered.owner = &owner;
    registered.layer = dynamic_cast<IMenuLayer*>(&owner);
}
