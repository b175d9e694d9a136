/*
 * Follows the CharacterViewer on the same node and remembers the skeleton of the last character it
 * announced. OnEnable connects to CharacterChanged and OnDisable drops the connection, though the
 * remembered skeleton stays. SetReflect filters out the heroine and empty names, then leaves the
 * skin change to TrySetSkin.
 */
#include "stage/ReflectedLightViewer.h"

#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"

platform::SkeletonAnimation* ReflectedLightViewer::ActiveCharacterSpine() const { return _activeCharacterSpine.get(); }

void ReflectedLightViewer::OnEnable() {
    _characterViewer = GetComponent<CharacterViewer>();
    if (!_characterViewer) {
        platform::Log::Error("ReflectedLightViewer on " + node().name() + ": no CharacterViewer on its node");
        return;
    }
    _characterChanged = _characterViewer->CharacterChanged.Connect(this, &ReflectedLightViewer::OnCharacterChanged);
}

void ReflectedLightViewer::OnDisable() { _characterChanged.Disconnect(); }

void ReflectedLightViewer::OnCharacterChanged(CharacterMover* mover) {
    if (!mover) return;
    // A null mover, or one without a skeleton on its node, leaves the previous character as the
    // target.
    if (auto* skeleton = mover->node().GetComponent<platform::SkeletonAnimation>()) _activeCharacterSpine = skeleton;
}

void ReflectedLightViewer::SetReflect(const std::string& light) {
    if (!_activeCharacterSpine) {
        platform::Log::Error("ReflectedLightViewer on " + node().name() + ": no character to light");
        return;
    }
    const std::string heroine = ConstantKeys::ToString(ConstantKeys::Characters::Velmora);
    // The heroine is recognised by node name alone, so her node must be named exactly as
    // ConstantKeys spells it. An empty light keeps the present skin.
    if (_activeCharacterSpine->node().name() != heroine && !light.empty()) TrySetSkin(light);
}

void ReflectedLightViewer::TrySetSkin(const std::string& skin) {
    if (!_activeCharacterSpine) return;
    const platform::SkeletonData* data = _activeCharacterSpine->skeletonData();
    // The skin is looked up first, so an unknown name is logged and the character keeps its look.
    if (data && data->FindSkin(skin)) {
        _activeCharacterSpine->skeleton()->SetSkin(skin);
        return;
    }
    platform::Log::Error("Skin " + skin + " not found on " + _activeCharacterSpine->node().name());
}
