#pragma once
#include <memory>

namespace platform {
class Scene;
}
class GameContent;

// Assembles the wardrobe scene laid over home or a chapter: its own camera (the scene beneath
// is hidden), the wardrobe picture, the heroine in her saved outfit, a tab and a panel of outfit
// tiles per category, the buy button, and a close button that saves what is worn and takes the
// wardrobe away again.
class WardrobeSceneBuilder {
public:
    WardrobeSceneBuilder() = delete;
    static constexpr const char* Background = "Backgrounds/OP_Velmoras_wardrobe_inside";
    static constexpr const char* BuyButton = "BuyButton";

    static void Build(platform::Scene& scene, const std::shared_ptr<GameContent>& content);
};
