/*
 * Merges the named skins into one skin, puts it on the skeleton and poses it immediately. An empty
 * list, or one with no known name, still replaces the current skin, with an empty one.
 */
#include "customization/SkinApplier.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace Velmora2::Castomization {

void SkinApplier::Apply(platform::SkeletonAnimation& skeletonAnimation, const std::vector<std::string>& skinNames) {
    if (!skeletonAnimation.valid()) {
        platform::Log::Error("Cannot dress " + skeletonAnimation.node().name() + ": its skeleton is not loaded");
        return;
    }
    const platform::SkeletonData& data = *skeletonAnimation.skeletonData();
    platform::Skin combined("combined");
    for (const std::string& name : skinNames) {
        const platform::Skin* skin = data.FindSkin(name);
        if (!skin) {
            platform::Log::Warning("Skin " + name + " is not in skeleton " + data.name() + "; skipped");
            continue;
        }
        combined.AddSkin(*skin);
    }
    platform::Skeleton& skeleton = *skeletonAnimation.skeleton();
    skeleton.SetSkin(&combined);
    // Slots return to their setup attachments under the new skin. Advance(0) has to follow, so
    // that the animation is applied over the reset slots without moving its time.
    skeleton.SetSlotsToSetupPose();
    skeletonAnimation.Advance(0);
}

}  // namespace Velmora2::Castomization
