#pragma once
#include <memory>

namespace platform {
class Scene;
}
class GameContent;

// Assembles the home scene: its camera and audio players, the home music, and, when home is
// the run's first scene, the persistent layer whose menus show over it.
class HomeSceneBuilder {
public:
    HomeSceneBuilder() = delete;
    static constexpr const char* MusicList = "Home_Music";

    static void Build(platform::Scene& scene, const std::shared_ptr<GameContent>& content);
};
