#pragma once
#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/render/Input.h"
#include "platform/render/InputSimulator.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayoutMath.h"
#include "support/EngineFixture.h"

// A canvas laid out for 720x1280 reference pixels on a 360x640 screen, so every widget is
// exercised with screen pixels and reference pixels differing by a factor of two. Positions
// in tests are reference pixels; At() turns them into the screen point a finger would press.
class WidgetFixture : public EngineFixture {
public:
    static constexpr float kScale = 0.5f;

    void SetUp() override {
        EngineFixture::SetUp();
        platform::Screen::SetSize(360, 640);
        platform::Input::SetPointerRouter(&platform::EventSystem::current());
        input = std::make_unique<platform::InputSimulator>(*engine);
        canvasNode = MakeNode("Canvas");
        canvas = canvasNode->AddComponent<platform::Canvas>();
        canvas->SetReferenceResolution({720, 1280});
    }
    void TearDown() override {
        input.reset();
        EngineFixture::TearDown();
    }

    static platform::Vec2 At(float x, float y) { return {x * kScale, y * kScale}; }

    // A node placed by its top-left corner inside its parent, in reference pixels.
    static platform::Node* Box(platform::Node* parent, std::string name, platform::Rect r) {
        platform::Node* n = parent->CreateChild(std::move(name));
        platform::RectLayout& l = n->rect();
        l.anchorMin = l.anchorMax = {0, 0};
        l.pivot = {0, 0};
        l.anchoredPosition = {r.x, r.y};
        l.sizeDelta = {r.w, r.h};
        return n;
    }
    // Box with an Image, so presses land on it.
    static platform::Node* Panel(platform::Node* parent, std::string name, platform::Rect r) {
        platform::Node* n = Box(parent, std::move(name), r);
        n->AddComponent<platform::Image>();
        return n;
    }
    // The node's rectangle in reference pixels.
    static platform::Rect RefRect(const platform::Node& n) {
        platform::Rect s = platform::RectLayoutMath::ScreenRect(n);
        return {s.x / kScale, s.y / kScale, s.w / kScale, s.h / kScale};
    }

    void Tap(platform::Vec2 at) {
        input->Press(at);
        Step();
        input->Release(at);
        Step();
    }
    // Press, `moves` frames of even movement, `hold` frames standing still, release.
    void Drag(platform::Vec2 from, platform::Vec2 to, int moves, int hold = 0) {
        input->Press(from);
        Step();
        for (int i = 1; i <= moves; ++i) {
            float t = float(i) / float(moves);
            input->Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Step();
        }
        Step(hold);
        input->Release(to);
        Step();
    }

    std::unique_ptr<platform::InputSimulator> input;
    platform::Node* canvasNode = nullptr;
    platform::Canvas* canvas = nullptr;
};
