#pragma once
#include "platform/render/RenderFixture.h"

namespace platform {
class Button;
class Canvas;
}  // namespace platform

// The scene the picture tests share, laid out for a 720x1280 reference screen: a dark
// background, a red sprite, a wrapped Cyrillic text, and a blue button over a green sprite.
// At 720x1280 (100 pixels a world unit):
//   red sprite   110..210 x 290..390     text   40..680 x 600..720
//   green sprite 260..460 x 890..990     button 280..440 x 910..970
struct SampleScene {
    platform::Canvas* canvas = nullptr;
    platform::Node* redSprite = nullptr;
    platform::Node* greenSprite = nullptr;
    platform::Node* text = nullptr;
    platform::Node* button = nullptr;
    static SampleScene Build(RenderFixture& fixture);
};
