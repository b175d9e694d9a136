#pragma once
#include <string>

#include "platform/core/Scene.h"

// An authored reference to a scene: the registered name the loaders are given, and the path
// that identifies the scene once loaded (two scenes may share a name, never a path).
struct SceneReference {
    std::string SceneName;
    std::string ScenePath;

    // Whether `scene` is the referenced one: by path, or by name when no path was authored.
    bool Matches(const platform::Scene* scene) const {
        if (!scene) return false;
        return ScenePath.empty() ? scene->name() == SceneName : scene->path() == ScenePath;
    }
};
