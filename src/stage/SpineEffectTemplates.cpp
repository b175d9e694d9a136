/*
 * Turns an effect asset into a node. Instantiate takes the registered Prefab for the template name
 * or builds one from a skeleton file, then copies it under the parent and applies the asset's
 * placement.
 */
#include "stage/SpineEffectTemplates.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "content/BackgroundSpineEffect.h"

using namespace platform;

// Registering a name again replaces its earlier prefab.
void SpineEffectTemplates::Register(std::string name, Prefab prefab) { _prefabs[std::move(name)] = std::move(prefab); }

bool SpineEffectTemplates::IsRegistered(std::string_view name) const { return _prefabs.find(name) != _prefabs.end(); }

Node* SpineEffectTemplates::Instantiate(const BackgroundSpineEffect& effect, Node* parent) const {
    Prefab prefab;
    if (auto it = _prefabs.find(effect.Effect()); it != _prefabs.end()) {
        prefab = it->second;
    } else {
        const std::string file = std::string(Folder) + effect.Effect() + ".json";
        // Read before building, so a broken file yields no half-made node.
        std::shared_ptr<const SkeletonData> data = SkeletonJson::LoadShared(file);
        if (!data) {
            Log::Error("Effect \"" + effect.name() + "\": template \"" + effect.Effect() + "\" cannot be read from " + file);
            return nullptr;
        }
        // The lambda holds the shared data by value, so the skeleton data lives at least as long
        // as the prefab.
        prefab = [data](Node& node) {
            auto* skeleton = node.AddComponent<SkeletonAnimation>();
            skeleton->Initialize(data);
            // A skeleton without animations is still shown, just not animated.
            if (!data->animations().empty()) skeleton->state()->SetAnimation(0, &data->animations().front(), true);
            // Advancing by zero applies the first pose at once without moving the animation on.
            skeleton->Advance(0);
        };
    }
    Node* copy = platform::Instantiate(prefab, parent, effect.name());
    if (copy && effect.Placement()) copy->localPosition = *effect.Placement();
    return copy;
}
