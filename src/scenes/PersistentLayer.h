#pragma once
#include <memory>

namespace platform {
class Scene;
}
class GameContent;

// The objects that live for the whole run, made by whichever scene comes first: the fader's
// cover, the scene flow with its loading panel, the menu layer under its router, analytics,
// the shared interface block, the localization loader and the screen-shape probe. They are
// built as roots of that scene and move to the persistent scene as they wake, so a later
// scene finds them in place and builds none of its own.
class PersistentLayer {
public:
    PersistentLayer() = delete;

    static constexpr const char* SceneFlowNode = "SceneManagement";

    // Builds the layer into `scene` unless the running engine already has one. The home menu
    // starts open when `homeShown`, else every menu starts closed (a run begun in a chapter).
    static void Ensure(platform::Scene& scene, const std::shared_ptr<GameContent>& content, bool homeShown);
    // Whether the running engine's persistent scene holds the layer.
    static bool Exists();

private:
    static void BuildFader(platform::Scene& scene);
    static void BuildSceneFlow(platform::Scene& scene);
    static void BuildMenus(platform::Scene& scene, const std::shared_ptr<GameContent>& content, bool homeShown);
    static void BuildServices(platform::Scene& scene);
};
