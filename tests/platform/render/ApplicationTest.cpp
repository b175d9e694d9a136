/*
 * Covers what an Application takes in and gives out: size texts, run limits, window events and the
 * pixels on screen. Apart from the size parsing, which needs no engine, each test puts an
 * Application on the fixture's engine, headless or with options of its own. Window events go
 * through SDL's real queue and are picked up by PollInput. For the picture, the rendered frame and
 * the final screen are both read back and compared point by point.
 */
#include <SDL.h>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace {

TEST(ApplicationSize, ParsesWidthByHeight) {
    struct Case { const char* text; int w, h; };
    // Either case of the x is accepted, and so are sides of 16 and 8192.
    const Case good[] = {{"720x1280", 720, 1280}, {"1080X1920", 1080, 1920}, {"16x8192", 16, 8192}};
    for (const Case& c : good) {
        auto s = Application::ParseSize(c.text);
        ASSERT_TRUE(s.has_value()) << c.text;
        EXPECT_EQ(s->first, c.w);
        EXPECT_EQ(s->second, c.h);
    }
    // The whole text must match, so spaces, signs and trailing parts are refused. 10x10 and
    // 99999x100 have the right form but are refused for their size.
    for (const char* bad : {"", "x", "720x", "x1280", "abc", "720*1280", "10x10", "720x1280x3", "-720x1280",
                            "720 x 1280", "99999x100"})
        EXPECT_FALSE(Application::ParseSize(bad).has_value()) << bad;
}

class ApplicationTest : public RenderFixture {};

class QuitAfter : public Component {
public:
    Application* app = nullptr;
    // Must be set to at least 1 before the first Update. Left at 0 it would go to -1 and pass the
    // test for 0 by.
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
    // Run returns the frames of that call alone, not a running total, as the three results show.
    EXPECT_EQ(app->Run(5), 5u);
    EXPECT_EQ(app->Run(0, 1.0), 60u);  // one second at 60 frames a second
    // The limit reached first wins: half a second is 30 frames, well before 1000.
    EXPECT_EQ(app->Run(1000, 0.5), 30u);

    auto* q = MakeNode("Quit")->AddComponent<QuitAfter>();
    q->app = app.get();
    q->frames = 4;
    // No limit is given, so only the quit ends this run. The frame in which the quit is requested
    // still counts.
    EXPECT_EQ(app->Run(), 4u);
    EXPECT_TRUE(app->quitRequested());
}

// Window events that send a phone game to the background pause the engine until they are
// undone; losing the focus counts only where the options say so.
TEST_F(ApplicationTest, MinimisingTheBackgroundAndFocusLossPauseUntilUndone) {
    // windowEvent matters only for SDL_WINDOWEVENT, and paused is the state expected after the
    // event. The name hides the fixture's Step() inside this test.
    struct Step { Uint32 type; Uint8 windowEvent; bool paused; };
    auto send = [this](const Step& step) {
        SDL_Event e{};
        e.type = step.type;
        if (step.type == SDL_WINDOWEVENT) e.window.event = step.windowEvent;
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        app->PollInput();
    };
    struct Case {
        bool pauseOnFocusLoss;
        std::vector<Step> steps;
    };
    // In the first list restoring ends the pause although the focus is still lost, as the focus
    // does not count there. In the second the same event leaves it paused until the focus returns:
    // every cause has to be undone.
    const Case cases[] = {
        {false,
         {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
          {SDL_APP_WILLENTERBACKGROUND, 0, true},
          {SDL_APP_DIDENTERFOREGROUND, 0, false}}},
        {true,
         {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauseOnFocusLoss ? "focus loss pauses" : "focus loss does not pause");
        ApplicationOptions o;
        o.headless = false;
        o.width = 90;
        o.height = 160;
        o.pauseOnFocusLoss = c.pauseOnFocusLoss;
        app = std::make_unique<Application>(*engine, o);
        // Window events need a real window, which a machine without a display cannot open.
        if (!app->ok()) GTEST_SKIP() << "no window can be opened here: " << app->error();
        app->Run(1);
        // Opening the window can queue events of its own. They are dropped after the first frame
        // so that only the listed steps change the pause.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_FALSE(engine->applicationPaused());
        int i = 0;
        for (const Step& step : c.steps) {
            send(step);
            EXPECT_EQ(engine->applicationPaused(), step.paused) << "after step " << i;
            ++i;
        }
        app.reset();
        // The engine is shared by both cases, so a pause left over from one must not leak into the
        // next.
        engine->SetApplicationPaused(false);
    }
}

TEST_F(ApplicationTest, ALandscapeScreenShowsThePortraitFrameBetweenBlackBars) {
    ApplicationOptions o;
    o.width = 90;
    o.height = 160;
    o.screenWidth = 320;
    o.screenHeight = 180;
    app = std::make_unique<Application>(*engine, o);
    ASSERT_TRUE(app->ok()) << app->error();
    // No channel is zero, so the frame cannot be mistaken for the black bars.
    MakeNode("Camera")->AddComponent<Camera>()->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});
    Step();
    const PixelImage frame = app->renderer().ReadPixels();
    ASSERT_EQ(frame.width, 90);
    const PixelImage screen = app->ReadScreenPixels();
    ASSERT_EQ(screen.width, 320);
    ASSERT_EQ(screen.height, 180);
    // Scaled by 180/160 to 101 x 180, centred: columns 109..209 show the frame.
    for (int y : {0, 90, 179}) {
        // 108 and 210 are the bar columns right beside the frame; 109 and 209 below are the
        // frame's own outer columns.
        for (int x : {0, 108, 210, 319}) {
            const auto p = screen.At(x, y);
            EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y << " is a bar";
        }
        for (int x : {109, 159, 209}) {
            // Maps a screen point back to the frame by whole-number division: x 209 gives 100 * 90
            // / 101 = 89 and y 179 gives 159, the last column and row.
            const auto p = screen.At(x, y), f = frame.At(int((x - 109) * 90 / 101), std::min(159, y * 160 / 180));
            EXPECT_TRUE(p.r == f.r && p.g == f.g && p.b == f.b && p.b > 0) << x << "," << y << " shows the frame";
        }
    }
    const auto file = tempDir / "screen.png";
    ASSERT_TRUE(app->SaveScreenshot(file));
    EXPECT_EQ(PixelImage::LoadFile(file).rgb, screen.rgb);
}

}  // namespace
