#pragma once
#include <memory>

namespace platform {
class Scene;
}
class GameContent;

// Assembles the wardrobe scene laid over home or a chapter: its own camera (the scene beneath
// is hidden), the wardrobe picture, the heroine in her saved outfit, a tab and a panel of outfit
// tiles per category, the buy button, a close button that saves what is worn and takes the
// wardrobe away again, and the preview (zoomed in, with only a back and a share button).
class WardrobeSceneBuilder {
public:
    WardrobeSceneBuilder() = delete;
    static constexpr const char* Background = "Backgrounds/OP_Velmoras_wardrobe_inside";
    static constexpr const char* BuyButton = "BuyButton";
    static constexpr const char* ControlsNode = "Controls";
    static constexpr const char* PreviewButton = "PreviewButton";

    static void Build(platform::Scene& scene, const std::shared_ptr<GameContent>& content);
};
