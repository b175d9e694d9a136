/*
 * Finds the menu layer by returning the registered one while its component lives, else searching
 * the scenes and remembering the hit.
 */
#include "books/IMenuLayer.h"

#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace {
constexpr const char* kTypeName = "IMenuLayer";
}

IMenuLayer* IMenuLayer::Instance() {
    if (_owner.Exists()) return _layer;
    if (!Singleton<>::HasEngine(kTypeName)) return nullptr;
    if (IMenuLayer* found = platform::FindObjectOfType<IMenuLayer>()) {
        // Only a hit that is a component can be remembered, because _owner.Exists() decides
        // whether _layer may be used.
        if (auto* owner = dynamic_cast<platform::Component*>(found)) {
            _owner = owner;
            _layer = found;
        }
        return found;
    }
    Singleton<>::ErrorMissing(kTypeName);
    return nullptr;
}

void IMenuLayer::Register(platform::Component& owner) {
    _owner = &owner;
    _layer = dynamic_cast<IMenuLayer*>(&owner);
}
