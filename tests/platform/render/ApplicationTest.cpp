#include "RenderFixture.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

TEST(ApplicationSize, ParsesWidthByHeight) {
    struct Case { const char* text; int w, h; };
    const Case good[] = {{"720x1280", 720, 1280}, {"1080X1920", 1080, 1920}, {"16x8192", 16, 8192}};
    for (const Case& c : good) {
        auto s = Application::ParseSize(c.text);
        ASSERT_TRUE(s.has_value()) << c.text;
        EXPECT_EQ(s->first, c.w);
        EXPECT_EQ(s->second, c.h);
    }
    for (const char* bad : {"", "x", "720x", "x1280", "abc", "720*1280", "10x10", "720x1280x3", "-720x1280",
                            "720 x 1280", "99999x100"})
        EXPECT_FALSE(Application::ParseSize(bad).has_value()) << bad;
}

class ApplicationTest : public RenderFixture {};

class QuitAfter : public Component {
public:
    Application* app = nullptr;
    int frames = 0;
    void Update() override {
        if (--frames == 0) app->RequestQuit();
    }
};

TEST_F(ApplicationTest, HeadlessRunStopsAtItsLimits) {
    StartHeadless(360, 640);
    EXPECT_TRUE(app->headless());
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);
    EXPECT_EQ(app->Run(5), 5u);
    EXPECT_EQ(app->Run(0, 1.0), 60u);  // one second at 60 frames a second
    EXPECT_EQ(app->Run(1000, 0.5), 30u);

    auto* q = MakeNode("Quit")->AddComponent<QuitAfter>();
    q->app = app.get();
    q->frames = 4;
    EXPECT_EQ(app->Run(), 4u);
    EXPECT_TRUE(app->quitRequested());
}

}  // namespace
