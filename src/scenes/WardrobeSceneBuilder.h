#pragma once
#include <memory>

namespace platform {
class Scene;
}
class GameContent;

// Assembles the wardrobe scene laid over home or a chapter: its own camera (the scene beneath
// is hidden), the wardrobe picture, the heroine in her saved outfit and a close button that
// takes the wardrobe away again.
class WardrobeSceneBuilder {
public:
    WardrobeSceneBuilder() = delete;
    static constexpr const char* Background = "Backgrounds/OP_Velmoras_wardrobe_inside";

    static void Build(platform::Scene& scene, const std::shared_ptr<GameContent>& content);
};
