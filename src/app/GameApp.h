#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/store/CommandLine.h"

namespace platform {
class Application;
class AudioSystem;
class Engine;
class PreferencesStore;
class PreferencesFlushHook;
class RuntimeContext;
}  // namespace platform
class GameContent;

// One run of the game from its launch options: the runtime context (made first, gone last),
// content, saves, engine, window or offscreen target, audio and device services, then the
// frame loop. Exit status: 0 on a normal end, 1 when the content or the platform cannot be set
// up or autoplay finds the story stuck, 2 for a chapter that no book has or an ad application
// key that is none.
class GameApp {
public:
    explicit GameApp(platform::LaunchOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    int Run();

private:
    bool SetUpContentRoot();
    std::shared_ptr<GameContent> LoadContent();
    int ListChapters();
    void AddPlayers();
    bool SetUpAdKey();
    bool SetUpSaves();
    bool SetUpPlatform();
    void TearDown();

    // First member: everything below (and all the statics they use) lives inside it.
    std::unique_ptr<platform::RuntimeContext> context_;
    platform::LaunchOptions options_;
    std::optional<std::filesystem::path> dataFolder_;
    std::unique_ptr<platform::PreferencesStore> store_;
    std::unique_ptr<platform::PreferencesFlushHook> flushHook_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::AudioSystem> audio_;
    std::unique_ptr<platform::Application> application_;
    std::shared_ptr<GameContent> content_;
    bool autoplayStuck_ = false;
};
