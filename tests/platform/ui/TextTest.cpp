/*
 * Checks text from line breaking to pixels: layout in Fonts::LayOut, drawing and alignment of a
 * Text on a Canvas, and reuse and eviction in TextCache. The layout and cache tests call those
 * classes directly with a TextStyle. The drawing tests start a headless screen first and give the
 * canvas a reference resolution equal to the screen size, so reference units and picture pixels
 * are the same numbers.
 */
#include "platform/render/RenderFixture.h"
#include "platform/render/Fonts.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class TextTest : public RenderFixture {};

TEST_F(TextTest, LinesBreakAtNewlinesSpacesAndInsideLongWords) {
    TextStyle style;
    style.pixelSize = 30;
    // lines is an exact count for rows of at most one line, unwrapped rows and rows with newlines;
    // for the other wrapped rows it is a minimum, since the breaks depend on glyph widths. The row
    // with three newlines must give exactly 4, its empty line included.
    struct Case { const char* text; float width; bool wrap; size_t lines; };
    const Case cases[] = {
        {"", 300, true, 0},
        {"один", 300, true, 1},
        {"first\nsecond\n\nfourth", 1000, true, 4},
        {"Съешь же ещё этих мягких французских булок да выпей чаю", 300, true, 4},
        {"Съешь же ещё этих мягких французских булок да выпей чаю", 300, false, 1},
        {"Оченьоченьоченьдлинноеслово", 150, true, 4},
    };
    for (const Case& c : cases) {
        style.wrap = c.wrap;
        Fonts::Layout l = Fonts::LayOut(c.text, style, c.width);
        EXPECT_GE(l.lines.size(), c.lines) << c.text;
        if (c.lines <= 1 || !c.wrap || std::string(c.text).find('\n') != std::string::npos) {
            EXPECT_EQ(l.lines.size(), c.lines) << c.text;
        }
        // Only wrapped layouts are held to the width; an unwrapped sentence stays on one line even
        // where it is wider than 300.
        if (c.wrap) {
            for (int w : l.widths) EXPECT_LE(w, c.width) << c.text;
        }
    }
}

TEST_F(TextTest, BrokenUtf8DoesNotStopDrawing) {
    StartHeadless(200, 100);
    Canvas* canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    canvas->SetReferenceResolution({200, 100});
    auto* text = AddRect(&canvas->node(), "T", {100, 50}, {200, 100})->AddComponent<Text>();
    // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte sequence that the space
    // after it does not continue.
    text->SetText("ok \xff\xfe\xc3 ok\nnext line");
    PixelImage img = Frame();
    EXPECT_EQ(img.width, 200);
    EXPECT_GT(text->PreferredSize(200).y, 0);
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
    StartHeadless(400, 200);
    Canvas* canvas = MakeNode("Canvas")->AddComponent<Canvas>();
    canvas->SetReferenceResolution({400, 200});
    auto* text = AddRect(&canvas->node(), "T", {200, 100}, {400, 200})->AddComponent<Text>();
    text->SetText("Ёж");
    text->SetFontSize(40);
    struct Case { TextAnchor anchor; int h, v; };  // -1 start, 0 middle, 1 end
    const Case cases[] = {
        {TextAnchor::UpperLeft, -1, -1},  {TextAnchor::UpperCenter, 0, -1}, {TextAnchor::UpperRight, 1, -1},
        {TextAnchor::MiddleLeft, -1, 0},  {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
        {TextAnchor::LowerLeft, -1, 1},   {TextAnchor::LowerCenter, 0, 1},  {TextAnchor::LowerRight, 1, 1},
    };
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        PixelImage img = Frame();
        // The box of bright pixels starts inside out, so a frame with no text drawn leaves x1 at
        // -1 and stops at the ASSERT below instead of comparing a meaningless centre.
        int x0 = 400, x1 = -1, y0 = 200, y1 = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (img.At(x, y).r > 128) { x0 = std::min(x0, x); x1 = std::max(x1, x); y0 = std::min(y0, y); y1 = std::max(y1, y); }
        ASSERT_GE(x1, 0);
        float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;
        if (c.h < 0) { EXPECT_LT(x0, 10) << int(c.anchor); }
        if (c.h == 0) { EXPECT_NEAR(cx, 200, 6) << int(c.anchor); }
        if (c.h > 0) { EXPECT_GT(x1, 390) << int(c.anchor); }
        if (c.v < 0) { EXPECT_LT(y0, 20) << int(c.anchor); }
        if (c.v == 0) { EXPECT_NEAR(cy, 100, 12) << int(c.anchor); }
        if (c.v > 0) { EXPECT_GT(y1, 170) << int(c.anchor); }
    }
}

TEST_F(TextTest, RenderedTextsAreReusedUntilTheyChangeAndDroppedWhenUnused) {
    TextCache cache;
    TextStyle style;
    auto a = cache.Get("Привет", style, 300);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get("Привет", style, 300).get(), a.get());
    EXPECT_NE(cache.Get("Привет!", style, 300).get(), a.get());
    TextStyle bigger = style;
    bigger.pixelSize = 48;
    EXPECT_NE(cache.Get("Привет", bigger, 300).get(), a.get());
    EXPECT_EQ(cache.Get("", style, 300), nullptr);
    // The three entries are the first text, the one with an exclamation mark and the first text at
    // size 48; the empty text gave null and added none.
    EXPECT_EQ(cache.size(), 3u);
    // One text is asked for in every frame while the other two go unused for longer than the 120
    // passed to EndFrame, so they are gone well before round 200.
    for (int i = 0; i < 200; ++i) {
        cache.Get("Привет", style, 300);
        cache.EndFrame(120);
    }
    EXPECT_EQ(cache.size(), 1u);
}

// A phrase typed out letter by letter renders a picture per letter: past the cache's bytes the
// texts drawn longest ago go, those of the frame stay (the same picture again), and a text
// dropped comes back drawn the same.
TEST_F(TextTest, TypedOutTextsStayWithinTheCachesBytes) {
    TextCache cache;
    TextStyle style;
    style.pixelSize = 40;
    style.wrap = true;
    const std::string phrase = "Who left this lamp here, and why is it still warm? Nobody has been up here for years.";
    // Holding the pointer keeps this picture's address from being reused, so an equal pointer
    // later proves that the cache kept the picture rather than drawing it again.
    auto title = cache.Get("Chapter one", style, 600);
    ASSERT_NE(title, nullptr);
    const size_t titleBytes = size_t(title->width()) * title->height() * 4;
    size_t rendered = 0;
    for (size_t letters = 1; letters <= phrase.size(); ++letters) {
        auto typed = cache.Get(phrase.substr(0, letters), style, 600);
        ASSERT_NE(typed, nullptr);
        rendered += size_t(typed->width()) * typed->height() * 4;
        ASSERT_EQ(cache.Get("Chapter one", style, 600), title) << "a text drawn every frame stays";
        cache.EndFrame(120);
        ASSERT_EQ(cache.Get(phrase.substr(0, letters), style, 600), typed) << "the frame's own text stays";
        // The limit may be exceeded by the two pictures this frame used, the title and the typed
        // text, because those are not evicted.
        EXPECT_LE(cache.bytes(), TextCache::kMaxBytes + titleBytes + size_t(typed->width()) * typed->height() * 4);
    }
    EXPECT_GT(rendered, 2 * TextCache::kMaxBytes);  // the case does reach the limit
}

}  // namespace
