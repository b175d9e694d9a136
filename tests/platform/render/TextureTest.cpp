/*
 * Checks how pictures are found by name, shared, refused and drawn, using small PNG files written
 * at run time. SetUp points ContentRoot at a temporary folder, so the names given to Texture::Load
 * resolve there. Two kinds of release must be kept apart: ReleaseUnused drops whole cached
 * textures that nobody holds, while ReleasePixels and ReleaseCachedPixels free only the pixels,
 * which a texture reads from its file again on demand. The drawing tests run a headless renderer
 * and look at single pixels of the frame it returns.
 */
#include <fstream>

#include "RenderFixture.h"

using namespace platform;

namespace {

class TextureTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        content = tempDir / "content";
        std::filesystem::create_directories(content / "Backgrounds");
        PixelImage img;
        img.width = 3;
        img.height = 2;
        // Three bytes a pixel, row y = 0 first, so pixel (x, y) starts at byte (y * 3 + x) * 3.
        // Pixel (1, 0) starts at byte 3 and is pure green; (2, 1) starts at byte 15 and is 70, 80,
        // 90. The tests rely on these two.
        img.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
        ASSERT_TRUE(img.SavePNG(content / "Backgrounds" / "Park.png"));
        // Named like a PNG but without its signature: the file is found and then fails to decode,
        // which is reported differently from a missing one.
        std::ofstream(content / "Backgrounds" / "Broken.png") << "not a picture";
        ASSERT_TRUE(ContentRoot::Set(content));
        // The cache is static and goes by resource name, so a Park picture left by an earlier test
        // could answer for this one. Dropping what is unused also lets the tests expect exact
        // release counts.
        Texture::ReleaseUnused();
    }
    std::filesystem::path content;
};

TEST_F(TextureTest, LoadsByResourceNameWithOrWithoutExtension) {
    auto a = Texture::Load("Backgrounds/Park");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    Color c = a->GetPixel(1, 0);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    Color d = a->GetPixel(2, 1);
    EXPECT_NEAR(d.r, 70 / 255.0f, 1e-4);
    // Outside the 3 by 2 picture a read gives the clear colour instead of failing.
    EXPECT_EQ(a->GetPixel(5, 5), Color::Clear());
    EXPECT_NE(Texture::Load("Backgrounds/Park.png"), nullptr);
}

TEST_F(TextureTest, SharedWhileHeldAndReleasedWhenUnused) {
    auto a = Texture::Load("Backgrounds/Park");
    auto b = Texture::Load("Backgrounds/Park");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Park"));

    EXPECT_EQ(Texture::ReleaseUnused(), 0);  // still held here
    EXPECT_TRUE(Texture::IsCached("Backgrounds/Park"));

    // A weak pointer is no holder, so it can show that the texture was destroyed and not merely
    // dropped from the cache.
    std::weak_ptr<Texture> watch = a;
    a.reset();
    b.reset();
    // One, not two: a and b held the same cached texture. Both had to be reset, since either alone
    // would keep it.
    EXPECT_EQ(Texture::ReleaseUnused(), 1);
    EXPECT_FALSE(Texture::IsCached("Backgrounds/Park"));
    EXPECT_TRUE(watch.expired());
}

TEST_F(TextureTest, BadNamesAndFilesGiveNothingAndAreReported) {
    struct Case { const char* name; const char* logged; };
    // The third name leads back to Park.png, which does exist: it is refused for climbing out with
    // "..", not for lack of a file.
    const Case cases[] = {
        {"Backgrounds/Missing", "Picture not found: \"Backgrounds/Missing\""},
        {"Backgrounds/Broken.png", "Picture \"Backgrounds/Broken.png\" cannot be read"},
        {"../content/Backgrounds/Park.png", "Picture not found"},
        {"/etc/passwd", "Picture not found"},
    };
    for (const Case& c : cases) {
        // Without this, a "Picture not found" logged for an earlier case could satisfy a later
        // one.
        log->Clear();
        EXPECT_EQ(Texture::Load(c.name), nullptr) << c.name;
        EXPECT_TRUE(log->ContainsSubstring(c.logged)) << c.name;
        EXPECT_FALSE(Texture::IsCached(c.name)) << c.name;
    }
}

// A PNG header with the given size and nothing after it: whatever reads past the header fails.
void WritePngHeader(const std::filesystem::path& file, uint32_t width, uint32_t height) {
    // The length is given because the literal holds zero bytes that would otherwise end the
    // string: 8 bytes of signature, 4 of chunk length and 4 of chunk type make 16.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the high byte first: 4097 is 0x1001 and is written as 00 00 10 01.
    for (uint32_t v : {width, height})
        for (int i = 0; i < 4; ++i) b += char((v >> (24 - 8 * i)) & 0xff);
    b += std::string("\x08\x06\0\0\0", 5);
    std::ofstream(file, std::ios::binary) << b;
}

TEST_F(TextureTest, PicturesLargerThanAllowedAreRefusedByTheirHeaderSize) {
    struct Case { uint32_t width, height; bool refused; };
    // The first two are one pixel over the limit of 4096 on one side only, so each side has to be
    // checked by itself. The last sits exactly on the limit and passes.
    const Case cases[] = {{4097, 16, true}, {16, 4097, true}, {100000, 100000, true}, {4096, 4096, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string name = "Backgrounds/Big" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        WritePngHeader(content / name, c.width, c.height);
        log->Clear();
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height) + " pixels";
        const std::string why = Texture::Check(name);
        if (!c.refused) {
            // Only the header is looked at: the size is what it says.
            EXPECT_EQ(why, "");
            auto t = Texture::Load(name);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->width(), int(c.width));
            continue;
        }
        EXPECT_NE(why.find(size), std::string::npos) << why;
        EXPECT_EQ(Texture::Load(name), nullptr);
        EXPECT_TRUE(log->ContainsSubstring(name)) << "the file is named";
        EXPECT_TRUE(log->ContainsSubstring(size)) << "and its size";
        // Loading by path must apply the same limit as loading by name.
        EXPECT_EQ(Texture::LoadFile(content / name), nullptr);
    }
    EXPECT_NE(Texture::Check("Backgrounds/Nowhere.png").find("not shipped"), std::string::npos);
    // A size of zero is neither too large nor missing, so it has a message of its own.
    WritePngHeader(content / "Backgrounds/Cut.png", 0, 0);
    EXPECT_NE(Texture::Check("Backgrounds/Cut.png").find("header is damaged"), std::string::npos);
}

TEST_F(TextureTest, PicturesDrawnAfterChangingPixelsShowTheNewPixels) {
    StartHeadless(64, 64);
    AddCamera(0.32f, Color::Black());  // 100 pixels a unit
    auto tex = Solid({1, 0, 0, 1}, 10, 10);
    AddSprite("S", tex, {0, 0, 0});
    EXPECT_TRUE(PixelIs(Frame(), 32, 32, 255, 0, 0));
    std::vector<uint8_t> green(10 * 10 * 4, 0);
    // Four bytes a pixel: i steps over the green bytes 1, 5, 9 and so on, and i + 2 is the alpha
    // of the same pixel. Red and blue stay 0.
    for (size_t i = 1; i < green.size(); i += 4) green[i] = green[i + 2] = 255;
    tex->SetPixels(10, 10, green.data());
    // The first frame already drew this texture in red, so green shows only if the renderer
    // notices the change and refreshes its copy.
    EXPECT_TRUE(PixelIs(Frame(), 32, 32, 0, 255, 0));
}

TEST_F(TextureTest, PixelsReleasedFromTheirFileAreReadAgainUnchanged) {
    auto park = Texture::Load("Backgrounds/Park");
    ASSERT_NE(park, nullptr);
    EXPECT_FALSE(park->pixelsHeld()) << "read only when first needed";
    const Color before = park->GetPixel(2, 1);
    const uint64_t version = park->version();
    EXPECT_TRUE(park->pixelsHeld());

    EXPECT_TRUE(park->ReleasePixels());
    EXPECT_FALSE(park->pixelsHeld());
    EXPECT_EQ(park->width(), 3) << "the size is kept without the pixels";
    EXPECT_EQ(park->GetPixel(2, 1), before);
    EXPECT_EQ(park->version(), version) << "the same picture: no device copy to refresh";

    // Pixels with no file behind them, or changed since, cannot come back: they stay.
    auto made = Solid({0, 0, 1, 1}, 2, 2);
    EXPECT_FALSE(made->ReleasePixels());
    EXPECT_TRUE(made->pixelsHeld());
    std::vector<uint8_t> white(3 * 2 * 4, 255);
    park->SetPixels(3, 2, white.data());
    EXPECT_FALSE(park->ReleasePixels());
    EXPECT_EQ(park->GetPixel(0, 0), Color::White());
}

TEST_F(TextureTest, CachedPixelsAllGoAtOnceAndComeBackWhenDrawn) {
    PixelImage img;
    img.width = 2;
    img.height = 1;
    img.rgb = {9, 8, 7, 6, 5, 4};
    ASSERT_TRUE(img.SavePNG(content / "Backgrounds" / "Lane.png"));
    auto park = Texture::Load("Backgrounds/Park");
    auto lane = Texture::Load("Backgrounds/Lane");
    ASSERT_TRUE(park && lane);
    // Reading a pixel also brings both pictures into memory; otherwise the release below would
    // have nothing to count.
    const Color parkPixel = park->GetPixel(2, 1), lanePixel = lane->GetPixel(1, 0);

    EXPECT_EQ(Texture::ReleaseCachedPixels(), 2);
    EXPECT_FALSE(park->pixelsHeld());
    EXPECT_FALSE(lane->pixelsHeld());
    EXPECT_EQ(Texture::ReleaseCachedPixels(), 0) << "nothing left to free";
    EXPECT_EQ(park->GetPixel(2, 1), parkPixel);
    EXPECT_EQ(lane->GetPixel(1, 0), lanePixel);

    // A picture whose pixels were replaced has no file to read them from again: it keeps them.
    park->GetPixel(0, 0);
    std::vector<uint8_t> white(2 * 1 * 4, 255);
    lane->SetPixels(2, 1, white.data());
    // Only park is counted: its pixels were read back from the file, while those of lane now exist
    // nowhere else.
    EXPECT_EQ(Texture::ReleaseCachedPixels(), 1);
    EXPECT_TRUE(lane->pixelsHeld());
    EXPECT_EQ(lane->GetPixel(0, 0), Color::White());
}

TEST_F(TextureTest, APictureMovingOffTheScreenIsNotReadUntilItComesOn) {
    StartHeadless(64, 64);
    AddCamera(0.32f, Color::Black());  // 100 pixels a unit: the screen spans -0.32 to 0.32
    PixelImage img;
    img.width = img.height = 10;
    for (int i = 0; i < 100; ++i) img.rgb.insert(img.rgb.end(), {0, 255, 0});
    ASSERT_TRUE(img.SavePNG(content / "Backgrounds" / "Wings.png"));
    auto wings = Texture::Load("Backgrounds/Wings");
    ASSERT_NE(wings, nullptr);
    Node* sprite = AddSprite("Waiting", wings, {5, 0, 0});
    // Swaying in the wings, frame after frame, to either side of the screen.
    for (float x : {5.0f, 5.5f, 4.5f, -5.0f, -5.5f}) {
        SCOPED_TRACE(x);
        // At 100 pixels a unit even 4.5 is 450 pixels from the centre of a screen 64 wide. Going
        // from 4.5 to -5 jumps across the screen between two frames, which must not cause a read
        // either.
        sprite->localPosition = {x, 0, 0};
        EXPECT_TRUE(PixelIs(Frame(), 32, 32, 0, 0, 0));
        EXPECT_FALSE(wings->pixelsHeld());
    }
    sprite->localPosition = {0, 0, 0};
    EXPECT_TRUE(PixelIs(Frame(), 32, 32, 0, 255, 0));
    EXPECT_TRUE(wings->pixelsHeld());
}

TEST_F(TextureTest, APictureOffTheScreenForAWhileGivesUpItsPixelsAndOneOnItKeepsThem) {
    StartHeadless(64, 64);
    AddCamera(0.32f, Color::Black());
    PixelImage img;
    img.width = img.height = 10;
    for (int i = 0; i < 100; ++i) img.rgb.insert(img.rgb.end(), {0, 0, 255});
    ASSERT_TRUE(img.SavePNG(content / "Backgrounds" / "Sky.png"));
    auto park = Texture::Load("Backgrounds/Park"), sky = Texture::Load("Backgrounds/Sky");
    ASSERT_TRUE(park && sky);
    AddSprite("Shown", park, {-0.2f, 0, 0});
    Node* hidden = AddSprite("Hidden", sky, {0.2f, 0, 0});
    // Something moves in every frame, so every frame is drawn.
    Node* moving = AddSprite("Moving", Solid({1, 1, 1, 1}, 2, 2), {0, 0.2f, 0});
    EXPECT_TRUE(PixelIs(Frame(), 52, 32, 0, 0, 255));
    // Makes sure there is something to give up, or the check after the loop would pass for a
    // picture never read.
    ASSERT_TRUE(sky->pixelsHeld());
    hidden->SetActive(false);
    for (int frame = 0; frame < 400; ++frame) {
        // Alternates between 0 and 0.05, a shift of 5 pixels, so no two frames in a row are alike.
        moving->localPosition.x = (frame % 2) * 0.05f;
        Frame();
    }
    EXPECT_TRUE(park->pixelsHeld()) << "on the screen all along";
    EXPECT_FALSE(sky->pixelsHeld()) << "hidden for hundreds of frames";
    hidden->SetActive(true);
    EXPECT_TRUE(PixelIs(Frame(), 52, 32, 0, 0, 255)) << "read again when shown";
}

}  // namespace
