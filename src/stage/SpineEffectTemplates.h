#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Node.h"

class BackgroundSpineEffect;

// The templates effects are copied from, by template name. A name registered here uses its
// Prefab; any other name is the skeleton file "Effects/<name>.json", played looping from its
// first animation.
class SpineEffectTemplates {
public:
    static constexpr std::string_view Folder = "Effects/";

    void Register(std::string name, platform::Prefab prefab);
    bool IsRegistered(std::string_view name) const;

    // A copy of the effect's template under `parent`, named after the effect asset and placed
    // at the asset's placement when it has one. Null, with an error logged, when the template
    // cannot be found or read.
    platform::Node* Instantiate(const BackgroundSpineEffect& effect, platform::Node* parent) const;

private:
    std::map<std::string, platform::Prefab, std::less<>> _prefabs;
};
