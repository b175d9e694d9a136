#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/CommandLine.h"

namespace platform {
class Application;
class AudioSystem;
class DataFolderLock;
class Engine;
class InputRecorder;
class InputReplayer;
class IFrameHooks;
class PreferencesStore;
class PreferencesFlushHook;
class RuntimeContext;
}  // namespace platform
class ContentWatch;
class StoryTranscript;
class GameContent;

// One run of the game from its launch options: the runtime context (made first, gone last),
// content, saves, engine, window or offscreen target, audio and device services, then the
// frame loop. Exit status: 0 on a normal end, 1 when the content or the platform cannot be set
// up, autoplay finds the story stuck, the screenshot cannot be written or the progress cannot be
// saved at the end, or a replay ends before its recording does, 2 for a chapter that no book
// has, an ad application key that is none, a recording that cannot be written, or one that
// cannot be replayed (damaged, of another version, made on other content).
class GameApp {
public:
    // In the data folder, beside the saves; the previous run's log is kept as velmora.log.1.
    static constexpr const char* kLogFileName = "velmora.log";

    explicit GameApp(platform::LaunchOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    int Run();
#ifdef __EMSCRIPTEN__
    // Run's form for a page: returns once the frame loop is handed to the browser; `ended` gets
    // the exit status when the run is over (at once when it never starts).
    void RunInBrowser(std::function<void(int)> ended);
#endif

private:
    static constexpr int kRunning = -1;
    // Everything before the frame loop: an exit status when the run ends before it, else kRunning.
    int Start();
    // Everything after it: the screenshot, the saves; the exit status.
    int Finish();
    bool SetUpContentRoot();
    std::shared_ptr<GameContent> LoadContent(const std::optional<std::filesystem::path>& checkedIn);
    int ListChapters();
    // The scene of the first chapter holding an outfit choice; empty when none does.
    std::string FirstChapterWithOutfitChoice() const;
    void AddPlayers();
    void SetUpLog();
    bool SetUpAdKey();
    bool SetUpSaves();
    bool SetUpPlatform();
    // --replay: reads the recording and takes its flags and seed; false (said) when it cannot.
    bool LoadReplay();
    // --replay: the saves the recorded run started from, into an empty store; false (said) when
    // the data folder already holds saves.
    bool StartFromRecordedSaves();
    bool StartAtPart();
    // --record: the flags that change what is played, as they were given.
    std::vector<std::pair<std::string, std::string>> PlayChangingOptions() const;
    // --record: opens the file and writes what the run starts from.
    bool BeginRecording();
    bool TearDown();  // false when the progress could not be saved (said on the console)

    // First member: everything below (and all the statics they use) lives inside it.
    std::unique_ptr<platform::RuntimeContext> context_;
    platform::LaunchOptions options_;
    std::optional<std::filesystem::path> dataFolder_;
    std::unique_ptr<platform::DataFolderLock> folderLock_;
    std::unique_ptr<platform::PreferencesStore> store_;
    std::unique_ptr<platform::PreferencesFlushHook> flushHook_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::AudioSystem> audio_;
    std::unique_ptr<platform::Application> application_;
    std::shared_ptr<GameContent> content_;
    std::unique_ptr<platform::InputRecorder> recorder_;
    std::unique_ptr<platform::InputReplayer> replayer_;
    std::vector<std::pair<std::string, std::string>> recordedOptions_;
    std::string adFill_;
    std::optional<std::filesystem::path> replayFolder_;  // made for a replay given no --data-dir
    std::unique_ptr<platform::IFrameHooks> firstFrameMark_;
    std::unique_ptr<platform::IFrameHooks> audioOnFirstTap_;
    std::unique_ptr<ContentWatch> watch_;  // --watch
    StoryTranscript* transcript_ = nullptr;  // --transcript; lives in the persistent scene
    uint64_t runFrames_ = 0;
    double runSeconds_ = 0;
    uint64_t ranFrames_ = 0;  // a replay that ran fewer than the recording did failed
    bool autoplayStuck_ = false;
};
