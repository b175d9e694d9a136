/*
 * Tests that draw get an engine, a screenless application and short helpers for cameras, sprites
 * and interface rectangles, then judge the result by reading pixels back. SetUp only prepares the
 * engine and content; a test or derived fixture calls StartHeadless before it asks for a frame.
 * Scene helpers add nodes, Frame steps the engine and returns the screen, and the free functions
 * at the end compare or count its pixels.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "support/EngineFixture.h"

// A headless engine with the shipped fonts as content and helpers that build small scenes.
// Header-only so the interface tests can use it too.
class RenderFixture : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(platform::ContentRoot::Set(VELMORA_CONTENT_DIR));
    }
    void TearDown() override {
        // The application was built on *engine, so it has to go before the base class takes the
        // engine down.
        app.reset();
        EngineFixture::TearDown();
    }

    void StartHeadless(int width = 720, int height = 1280) {
        platform::ApplicationOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        app = std::make_unique<platform::Application>(*engine, o);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(app->ok()) << app->error();
    }
    // Runs one frame and returns the screen.
    platform::PixelImage Frame() {
        // This is a full engine step, so running tweens advance by a frame as well.
        Step();
        return app->renderer().ReadPixels();
    }

    static std::shared_ptr<platform::Texture> Solid(platform::Color c, int width = 100, int height = 100) {
        std::vector<uint8_t> px(size_t(width) * height * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            // Adding 0.5 rounds instead of cutting off: 0.5 * 255 = 127.5 becomes 128. Channels
            // must lie in 0..1, since a larger or negative value does not fit the byte.
            px[i] = uint8_t(c.r * 255 + 0.5f);
            px[i + 1] = uint8_t(c.g * 255 + 0.5f);
            px[i + 2] = uint8_t(c.b * 255 + 0.5f);
            px[i + 3] = uint8_t(c.a * 255 + 0.5f);
        }
        return platform::Texture::FromPixels(width, height, px.data(), "solid");
    }
    platform::Node* AddCamera(float orthographicSize, platform::Color background) {
        platform::Node* n = MakeNode("Main Camera");
        auto* cam = n->AddComponent<platform::Camera>();
        // The size is half the view's height in world units: 6.4 on a screen 1280 pixels high
        // gives 640 / 6.4 = 100 pixels a unit.
        cam->SetOrthographicSize(orthographicSize);
        cam->SetBackgroundColor(background);
        return n;
    }
    platform::Node* AddSprite(const std::string& name, std::shared_ptr<platform::Texture> picture, platform::Vec3 at,
                              int sortingOrder = 0) {
        platform::Node* n = MakeNode(name);
        n->localPosition = at;
        auto* s = n->AddComponent<platform::SpriteRenderer>();
        s->SetSprite(std::move(picture));
        s->SetSortingOrder(sortingOrder);
        return n;
    }
    // An interface node under `parent` with its centre at `center` and `size` (reference
    // pixels from the parent's top-left corner).
    static platform::Node* AddRect(platform::Node* parent, const std::string& name, platform::Vec2 center,
                                   platform::Vec2 size) {
        platform::Node* n = parent->CreateChild(name);
        platform::RectLayout& r = n->rect();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
        // node's whole size. Together with the centred pivot, center (100, 50) and size (40, 20)
        // cover 80..120 by 40..60.
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0.5f, 0.5f};
        r.anchoredPosition = center;
        r.sizeDelta = size;
        return n;
    }

    std::unique_ptr<platform::Application> app;
};

// Pixels within `tolerance` per channel.
inline ::testing::AssertionResult PixelIs(const platform::PixelImage& image, int x, int y, int r, int g, int b,
                                          int tolerance = 3) {
    auto p = image.At(x, y);
    // The limit is inclusive and each channel is judged alone: an expected 128 accepts 125 to 131
    // at the default tolerance.
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(p.r) << "," << int(p.g) << ","
                                         << int(p.b) << ", expected " << r << "," << g << "," << b;
}

// Pixels of the rectangle whose brightest channel exceeds `threshold`.
inline int CountBright(const platform::PixelImage& image, int x0, int y0, int x1, int y1, int threshold = 160) {
    // The far edges x1 and y1 are not counted. One strong channel is enough, so pure red at 161
    // counts at the default threshold and at 160 does not.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto p = image.At(x, y);
            if (std::max({p.r, p.g, p.b}) > threshold) ++n;
        }
    return n;
}
