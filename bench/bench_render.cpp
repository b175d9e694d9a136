// Drawing cost of a story screen: a frame that changes (the phrase) and an idle frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

std::shared_ptr<Texture> Gradient(int w, int h, bool alpha) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = 128;
            // A soft-edged silhouette for the character.
            float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            p[3] = alpha ? uint8_t(dx * dx + dy * dy < 1 ? 255 : 0) : 255;
        }
    return Texture::FromPixels(w, h, px.data());
}

struct StoryScreen {
    RuntimeContext context;  // first in, last out
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Application> app;
    Text* phrase = nullptr;

    StoryScreen() {
        Log::SetEchoLevel(LogLevel::Error);
        ContentRoot::Set(std::filesystem::path(__FILE__).parent_path().parent_path() / "content");
        engine = std::make_unique<Engine>();
        engine->scenes().Register("Chapter", "Scenes/Chapter", nullptr);
        engine->scenes().LoadScene("Chapter");
        app = std::make_unique<Application>(*engine, ApplicationOptions{});

        Node* cam = CreateNode("Main Camera");
        cam->AddComponent<Camera>()->SetOrthographicSize(6.4f);
        Node* bg = CreateNode("Background");
        bg->AddComponent<SpriteRenderer>()->SetSprite(Gradient(720, 1280, false));
        Node* heroine = CreateNode("Heroine");
        heroine->localPosition = {0, -1.5f, 0};
        auto* body = heroine->AddComponent<SpriteRenderer>();
        body->SetSprite(Gradient(400, 800, true));
        body->SetSortingOrder(1);

        Node* canvas = CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        Node* bubble = canvas->CreateChild("Bubble");
        RectLayout& r = bubble->rect();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.anchoredPosition = {0, -40};
        r.sizeDelta = {-60, 300};
        auto* image = bubble->AddComponent<Image>();
        image->SetSprite(Gradient(64, 64, false));
        image->SetType(Image::Type::Sliced);
        image->SetBorder({16, 16, 16, 16});
        Node* label = bubble->CreateChild("Phrase");
        RectLayout& lr = label->rect();
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeDelta = {-60, -60};
        phrase = label->AddComponent<Text>();
        phrase->SetFontSize(36);
        phrase->SetColor(Color::Black());
        engine->Step();
    }
};

void BM_StoryFrameWithNewPhrase(benchmark::State& state) {
    StoryScreen s;
    const char* phrases[] = {"Ванесса оглянулась: в саду никого не было.",
                             "— Кто здесь? — спросила она, и голос её дрогнул.",
                             "Where the path turned, the old gate stood open."};
    int i = 0;
    uint64_t before = s.app->renderer().rasterizedFrames();
    for (auto _ : state) {
        s.phrase->SetText(phrases[i++ % 3]);
        s.engine->Step();
    }
    state.counters["redrawn"] = benchmark::Counter(double(s.app->renderer().rasterizedFrames() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoryFrameWithNewPhrase)->Unit(benchmark::kMillisecond);

// The whole screen redrawn (first frame of a scene, a new background).
void BM_StoryFrameFullRedraw(benchmark::State& state) {
    StoryScreen s;
    s.phrase->SetText("Ванесса оглянулась: в саду никого не было.");
    for (auto _ : state) {
        s.app->renderer().RequestRedraw();
        s.engine->Step();
    }
}
BENCHMARK(BM_StoryFrameFullRedraw)->Unit(benchmark::kMillisecond);

void BM_StoryFrameIdle(benchmark::State& state) {
    StoryScreen s;
    s.phrase->SetText("Ванесса оглянулась: в саду никого не было.");
    s.engine->Step();
    uint64_t before = s.app->renderer().rasterizedFrames();
    for (auto _ : state) s.engine->Step();
    state.counters["redrawn"] = benchmark::Counter(double(s.app->renderer().rasterizedFrames() - before),
                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoryFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
