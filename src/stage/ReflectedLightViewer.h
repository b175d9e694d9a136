#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class CharacterMover;
class CharacterViewer;
namespace platform {
class SkeletonAnimation;
}

// Swaps the current non-heroine character's skin for a lighting variant (a skin of its
// skeleton named after ConstantKeys::ReflectedLight, such as "blue"). The heroine is never
// re-skinned here: her look belongs to the outfit.
//
// Wiring: add it to the node of the CharacterViewer, after the viewer.
class ReflectedLightViewer : public platform::Component {
public:
    void SetReflect(const std::string& light);

    platform::SkeletonAnimation* ActiveCharacterSpine() const;

    void TrySetSkin(const std::string& skin);
    void OnCharacterChanged(CharacterMover* mover);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Ref<CharacterViewer> _characterViewer;
    platform::Ref<platform::SkeletonAnimation> _activeCharacterSpine;
    platform::ScopedConnection _characterChanged;
};
