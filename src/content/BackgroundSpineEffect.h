#pragma once
#include <optional>
#include <string>

#include "platform/core/Math.h"

class StoryContentLoader;

// An animated effect laid over the background: the name of its template (built by the stage
// from content) and an optional placement that overrides the template's position.
class BackgroundSpineEffect {
public:
    BackgroundSpineEffect() = default;
    // For effects authored in code (scene builders, tools, tests).
    BackgroundSpineEffect(std::string name, std::string effect, std::optional<platform::Vec3> placement = std::nullopt)
        : _name(std::move(name)), _effect(std::move(effect)), _transform(placement) {}

    const std::string& name() const { return _name; }
    const std::string& Effect() const { return _effect; }
    const std::optional<platform::Vec3>& Placement() const { return _transform; }

private:
    friend class StoryContentLoader;
    std::string _name;
    std::string _effect;
    std::optional<platform::Vec3> _transform;
};
