/*
 * Builds a headless engine around each test and takes it down in two stages. SetUp makes the
 * context first and the scene last; TearDown frees the engine, while the context, the store and
 * the directory wait for the destructor.
 */
#include "support/EngineFixture.h"

#include "platform/store/PlayerPrefs.h"

#include <cstdlib>
#include <system_error>

using namespace platform;

void EngineFixture::SetUp() {
    context = std::make_unique<RuntimeContext>();
    log = std::make_unique<LogCapture>(LogLevel::Error);
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable string. On
    // failure it returns null and tempDir stays empty.
    if (char* made = mkdtemp(pattern.data())) tempDir = made;
    ASSERT_FALSE(tempDir.empty()) << "could not create a temporary directory";

    EngineConfig config;
    config.fixedStep = true;
    config.step = 1.0f / 60.0f;
    engine = std::make_unique<Engine>(config);
    clock = std::make_shared<FakeWallClock>();
    engine->SetWallClock(clock);
    prefs = PreferencesStore::Open(tempDir / "prefs.sqlite3");
    ASSERT_NE(prefs, nullptr);
    PlayerPrefs::SetCurrent(prefs.get());
    engine->AddHooks(&prefsFlush);
    engine->scenes().Register("Test", "Scenes/Test", nullptr);
    scene = engine->scenes().LoadScene("Test");
    ASSERT_NE(scene, nullptr);
}

void EngineFixture::TearDown() {
    engine.reset();
    scene = nullptr;
}

EngineFixture::~EngineFixture() {
    // After the subclass's members: what they free in their destructors still finds the context.
    context.reset();
    // The store's file lies in tempDir, so the store goes before the directory is removed.
    prefs.reset();
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    log.reset();
}

void EngineFixture::Step(int frames) { engine->StepFrames(frames); }

void EngineFixture::StepSeconds(double seconds) { engine->StepSeconds(seconds); }

Node* EngineFixture::MakeNode(std::string name) { return CreateNode(std::move(name)); }
