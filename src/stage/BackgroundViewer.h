#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace platform {
class SpriteRenderer;
class Texture;
}  // namespace platform
class BackgroundMovementData;

// Shows the current unit's background picture and pans it.
//
// Wiring: put it on the background node next to a SpriteRenderer (one is added if missing).
// Pictures are "Backgrounds/<name>" under the content root; the demo's are 720x1280 pixels
// (wide ones 1440x1280), so at 100 pixels per unit a camera of orthographic size 6.4 shows a
// normal picture edge to edge.
class BackgroundViewer : public platform::Component {
public:
    // Raised after a new picture was set (also when its resource was missing).
    platform::Event<> BackgroundChanged;

    // Recentres the picture (x = 0) and, when `name` is not the picture shown, loads it.
    void SetBackground(const std::string& name);
    // Places the picture at the movement's start; a movement that is not fixed then slides it
    // to its finish over BackgroundMoveDuration seconds.
    void MoveBackground(const BackgroundMovementData& data);
    // Places the picture where the movement leaves it (its finish, or its start when fixed), at once.
    void PlaceBackground(const BackgroundMovementData& data);

    // The picture shown, or null.
    std::shared_ptr<platform::Texture> Sprite() const;
    bool IsMoving() const { return _move.IsActive(); }

protected:
    void Awake() override;

private:
    std::shared_ptr<platform::Texture> LoadBackground(const std::string& name);
    // A new placement wins over a pan still running from the previous unit.
    void StopMoving();

    platform::Ref<platform::SpriteRenderer> _background;
    platform::TweenHandle _move;
};
