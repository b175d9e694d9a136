#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WallClock.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"

// A headless engine for one test: its own runtime context (made first, destroyed last, so the
// test starts from a clean run and leaves nothing behind), fixed step at 60 fps, a fake wall
// clock, a captured log (echo only from Error up), a temporary directory, a preferences store in
// it (current, committed at the end of every frame) and a loaded, active scene named "Test".
// Subclasses extend SetUp/TearDown (call the base first in SetUp and last in TearDown).
class EngineFixture : public ::testing::Test {
public:
    ~EngineFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Runs frames; StepSeconds runs as many as it takes for that much game time to pass.
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // A new active root node in the active scene.
    platform::Node* MakeNode(std::string name);

    platform::SceneManager& scenes() { return engine->scenes(); }
    uint64_t frame() const { return engine->currentFrame(); }

    std::unique_ptr<platform::RuntimeContext> context;
    std::unique_ptr<platform::Engine> engine;
    std::shared_ptr<platform::FakeWallClock> clock;
    std::unique_ptr<platform::LogCapture> log;
    std::filesystem::path tempDir;
    std::unique_ptr<platform::PreferencesStore> prefs;
    platform::PreferencesFlushHook prefsFlush;
    platform::Scene* scene = nullptr;
};
