#include "app/GameApp.h"
#include "app/ContentWatch.h"

#include <time.h>
#ifdef __EMSCRIPTEN__
// Written at build time from the packaged content (cmake/ContentDigest.cmake).
#include "app/ContentDigest.h"
#endif

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <random>

#include "ads/Ads.h"
#include "app/AdPlaceholderPanel.h"
#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "content/BookProgressData.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Compat.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Input.h"
#include "platform/render/InputRecorder.h"
#include "platform/render/InputRecording.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/services/DesktopAnalyticsService.h"
#include "platform/services/FakeDevice.h"
#include "platform/services/Services.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/DataFolder.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"
#include "platform/store/Random.h"
#include "foundation/ConstantKeys.h"
#include "story/ReadingComforts.h"
#include "scenes/AtScreens.h"
#include "scenes/BackNavigator.h"
#include "scenes/GameContent.h"
#include "ui/DebugMenu.h"
#include "ui/IngameMenu.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "scenes/ScreenOpener.h"
#include "scenes/StoryAutoplay.h"
#include "scenes/StoryTranscript.h"
#include "content/SkinChangerUnit.h"
#include "content/StoryChapter.h"
#include "content/StoryContentLoader.h"
#include "content/StoryPart.h"
#include "ui/SettingsMenu.h"

using namespace platform;

namespace {
// The portrait frame of a run without --size (ApplicationOptions' default).
constexpr int kFrameWidth = 720;
constexpr int kFrameHeight = 1280;

// With VELMORA_MARK_FIRST_FRAME set, the end of the first frame (drawn, and shown in a
// window) is written to standard error as the machine's monotonic clock in nanoseconds, so
// a benchmark that started the program can tell how long the start took.
class FirstFrameMark final : public IFrameHooks {
public:
    void EndOfFrame() override {
        if (done_) return;
        done_ = true;
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::cerr << "velmora: first frame at " << (int64_t(t.tv_sec) * 1000000000 + t.tv_nsec) << " ns\n";
    }

private:
    bool done_ = false;
};

#ifdef __EMSCRIPTEN__
// Opens the sound output at the end of the first frame that saw a tap, a click or a key, for a
// page that does not call velmora_audio_gesture itself.
class AudioOnFirstTap final : public IFrameHooks {
public:
    explicit AudioOnFirstTap(AudioSystem& audio) : audio_(audio) {}
    void EndOfFrame() override {
        if (asked_) return;
        if (!Input::GetMouseButtonDown(0) && Input::touchCount() == 0 && !Input::GetKeyDown(Key::Back) &&
            !Input::GetKeyDown(Key::Space) && !Input::GetKeyDown(Key::Enter))
            return;
        asked_ = true;
        audio_.WaitForOutput();
    }

private:
    AudioSystem& audio_;
    bool asked_ = false;
};
#endif
}  // namespace

GameApp::GameApp(LaunchOptions options)
    : context_(std::make_unique<RuntimeContext>()), options_(std::move(options)) {}

GameApp::~GameApp() {
    TearDown();
    content_.reset();
    context_.reset();
    std::error_code ec;
    if (replayFolder_) std::filesystem::remove_all(*replayFolder_, ec);
}

namespace {
// What the ad and analytics threads have raised reaches the main thread before the frame acts,
// so a replay sees it in the frame the recorded run did.
void SettleServiceThreads() {
    if (auto* ads = dynamic_cast<DesktopAdService*>(&Services::ads())) ads->Flush();
    if (auto* analytics = dynamic_cast<DesktopAnalyticsService*>(&Services::analytics())) analytics->Flush();
}

std::string NumberText(double value) {
    char buffer[64];
    auto [end, ec] = platform::compat::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}
}  // namespace

int GameApp::Run() {
    const int status = Start();
    if (status != kRunning) return status;
    ranFrames_ = application_->Run(runFrames_, runSeconds_);
    return Finish();
}

#ifdef __EMSCRIPTEN__
void GameApp::RunInBrowser(std::function<void(int)> ended) {
    const int status = Start();
    if (status != kRunning) {
        ended(status);
        return;
    }
    application_->RunInBrowser(runFrames_, runSeconds_, [this, ended = std::move(ended)] { ended(Finish()); });
}
#endif

int GameApp::Start() {
    SetUpLog();
    if (!SetUpContentRoot()) return 1;
    if (options_.list) return ListChapters();
    if (!options_.replay.empty() && !LoadReplay()) return 2;
    if (!options_.record.empty()) {
        recordedOptions_ = PlayChangingOptions();
        // A replay needs the seed even when the player gave none.
        if (!options_.seed) {
            std::random_device device;
            options_.seed = (uint64_t(device()) << 32) ^ device();
        }
    }
    // A player starts with the comforts on; the settings menu replaces them with saved choices.
    ReadingComforts::Current() = options_.comforts == "off" ? ReadingComforts::AsDesigned()
                                                            : ReadingComforts::PlayerDefaults();
    ReadingComforts::OffForThisRun() = options_.comforts == "off";
    if (!options_.language.empty()) {
        // The flag stands for the player's choice: the game-wide index and the table move
        // together. Chosen before the content is read, so the texts are read in it once.
        ConstantKeys::Languages language = ConstantKeys::Languages::RU;
        if (ConstantKeys::TryParse(options_.language, language))
            Velmora2::UI::SettingsMenu::SetCurrentLanguage(language);
        LocalizationTable::SetCurrentLanguage(options_.language);
    }
    content_ = LoadContent(dataFolder_);
    if (!content_) return 1;
    if (!SetUpAdKey()) return 2;
    if (!SetUpSaves() || !SetUpPlatform()) return 1;
    if (replayer_ && !StartFromRecordedSaves()) {
        TearDown();
        return 2;
    }

    // A screen of a chapter is looked at over the first fitting one unless another one is named.
    const AtScreen* at = AtScreens::Find(options_.at);
    if (at && at->over == AtScreen::Over::FirstChapter && options_.chapter.empty() && !content_->Chapters().empty())
        options_.chapter = content_->Chapters().front().scene;
    if (at && at->over == AtScreen::Over::FirstOutfitChoiceChapter && options_.chapter.empty()) {
        options_.chapter = FirstChapterWithOutfitChoice();
        if (options_.chapter.empty()) {
            std::cerr << "velmora: --at " << at->name << ": no chapter offers an outfit choice\n";
            TearDown();
            return 2;
        }
    }
    SceneManager& scenes = engine_->scenes();
    GameScenes::Register(scenes, content_);
    if (options_.autoplay || options_.transcript) AddPlayers();
    if (options_.watch) {
        watch_ = std::make_unique<ContentWatch>(*engine_, content_, std::cerr);
        watch_->SetReloaded([this](std::shared_ptr<GameContent> content) {
            if (transcript_) transcript_->SetContent(std::move(content));
        });
    }
    scenes.persistentScene().CreateRoot("Keyboard")->AddComponent<BackNavigator>();
    if (!options_.at.empty()) {
        auto* opener = scenes.persistentScene().CreateRoot("ScreenOpener")->AddComponent<ScreenOpener>();
        opener->SetScreen(options_.at);
        // A look at one screen ends by itself once it has settled, unless told how long to run.
        if (!options_.screenshot.empty() && !options_.frames && !options_.seconds && !options_.autoplay)
            opener->SetSettled([application = application_.get()] { application->RequestQuit(); });
    }
    if (!options_.chapter.empty()) {
        if (!GameScenes::RegisterLaunch(scenes, content_, options_.chapter)) {
            std::cerr << "velmora: no book has the chapter \"" << options_.chapter
                      << "\"; velmora --list shows them\n";
            TearDown();
            return 2;
        }
        if (!options_.part.empty() && !StartAtPart()) {
            TearDown();
            return 2;
        }
        scenes.LoadScene(GameScenes::Launch);
    } else {
        scenes.LoadScene(std::string(SceneNames::Home));
    }

    runFrames_ = options_.frames ? static_cast<uint64_t>(*options_.frames) : 0;
    runSeconds_ = options_.seconds ? *options_.seconds : 0;
    if (replayer_) {
        const uint64_t recorded = replayer_->recording().frames.size();
        runFrames_ = runFrames_ ? std::min(runFrames_, recorded) : recorded;
    }
    if (recorder_ && !BeginRecording()) {
        TearDown();
        return 2;
    }
    if (std::getenv("VELMORA_MARK_FIRST_FRAME")) {
        firstFrameMark_ = std::make_unique<FirstFrameMark>();
        engine_->AddHooks(firstFrameMark_.get());
    }
    return kRunning;
}

int GameApp::Finish() {
    if (firstFrameMark_) engine_->RemoveHooks(firstFrameMark_.get());
    firstFrameMark_.reset();
    if (recorder_) recorder_->Finish();
    int status = autoplayStuck_ ? 1 : 0;
    if (replayer_ && ranFrames_ < runFrames_) {
        std::cerr << "velmora: --replay " << options_.replay << ": the run ended after " << ranFrames_
                  << " frames, the recording goes on to frame " << runFrames_ << "\n";
        status = 1;
    }
    if (!options_.screenshot.empty() && !application_->SaveScreenshot(options_.screenshot)) status = 1;
    if (!TearDown()) status = 1;
    return status;
}

bool GameApp::LoadReplay() {
    const std::string prefix = "velmora: --replay " + options_.replay + ": ";
    std::string error;
    std::optional<InputRecording> recording = InputRecording::Read(options_.replay, error);
    if (!recording) {
        std::cerr << prefix << error << "\n";
        return false;
    }
    const std::string content = InputRecording::DigestContent(ContentRoot::Get());
    if (content != recording->contentDigest) {
        std::cerr << prefix << "recorded on other content (" << recording->contentDigest << "; the content in "
                  << ContentRoot::Get().string() << " is " << (content.empty() ? "unreadable" : content) << ")\n";
        return false;
    }
    if (!AdFill::Parse(recording->adFill, error)) {
        std::cerr << prefix << "line " << recording->adFillLine << ": " << error << "\n";
        return false;
    }
    // The recorded flags, read as the command line reads them (each was checked on its line).
    std::vector<std::string> args = {"velmora", "--seed", std::to_string(recording->seed)};
    for (const auto& [name, value] : recording->options) {
        args.push_back("--" + name);
        if (!value.empty()) args.push_back(value);
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    bool help = false;
    std::optional<LaunchOptions> recorded = ParseLaunchOptions(int(argv.size()), argv.data(), error, help);
    if (!recorded) {
        std::cerr << prefix << "its flags do not go together: " << error << "\n";
        return false;
    }
    options_.headless = true;
    options_.language = recorded->language;
    options_.chapter = recorded->chapter;
    options_.part = recorded->part;
    options_.comforts = recorded->comforts;
    options_.size = recorded->size;
    options_.autoplay = recorded->autoplay;
    options_.choose = recorded->choose;
    options_.choices = recorded->choices;
    options_.choiceList = recorded->choiceList;
    options_.at = recorded->at;
    options_.debug = recorded->debug;
    options_.clockOffsetHours = recorded->clockOffsetHours;
    options_.seed = recorded->seed;
    replayer_ = std::make_unique<InputReplayer>(std::move(*recording));
    return true;
}

bool GameApp::StartFromRecordedSaves() {
    if (!store_->values().empty()) {
        std::cerr << "velmora: --replay " << options_.replay << ": the data folder " << store_->file().parent_path().string()
                  << " already holds saves; replay into an empty one, or without --data-dir into a folder of its own\n";
        return false;
    }
    for (const auto& [key, value] : replayer_->recording().saves) {
        if (const int* i = std::get_if<int>(&value)) store_->SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) store_->SetFloat(key, *f);
        else store_->SetString(key, std::get<std::string>(value));
    }
    return true;
}

// The chapter's saved place becomes the part, so the chapter resumes there as it would for a
// player who stopped at it (with the alternatives of earlier choices still on the list).
bool GameApp::StartAtPart() {
    const GameContent::ChapterEntry* entry = content_->FindChapter(options_.chapter);
    GameContent::ChapterStory story = entry ? content_->ReadChapter(options_.chapter) : GameContent::ChapterStory{};
    BookProgressData* progress = entry && entry->book ? entry->book->ProgressData() : nullptr;
    if (!story.chapter || !progress) return false;
    std::string parts;
    for (const StoryPart* part : story.chapter->StoryParts()) {
        if (part->name() == options_.part) {
            PlayerPrefs::SetString(progress->SceneKey(), options_.chapter);
            PlayerPrefs::SetString(progress->PartKey(), options_.part);
            PlayerPrefs::DeleteKey(progress->PartKey() + "_line");
            PlayerPrefs::DeleteKey(progress->MusicKey());
            return true;
        }
        parts += (parts.empty() ? "" : ", ") + part->name();
    }
    std::cerr << "velmora: --part: the chapter \"" << options_.chapter << "\" has no part \"" << options_.part
              << "\" on its list; it has " << parts << "\n";
    return false;
}

std::vector<std::pair<std::string, std::string>> GameApp::PlayChangingOptions() const {
    std::vector<std::pair<std::string, std::string>> o;
    if (!options_.language.empty()) o.emplace_back("lang", options_.language);
    if (!options_.chapter.empty()) o.emplace_back("chapter", options_.chapter);
    if (!options_.part.empty()) o.emplace_back("part", options_.part);
    if (!options_.comforts.empty()) o.emplace_back("comforts", options_.comforts);
    if (options_.size)
        o.emplace_back("size", std::to_string(options_.size->width) + "x" + std::to_string(options_.size->height));
    if (options_.autoplay) o.emplace_back("autoplay", "");
    if (!options_.choose.empty()) o.emplace_back("choose", options_.choose);
    if (!options_.choices.empty()) o.emplace_back("choices", options_.choices);
    if (!options_.at.empty()) o.emplace_back("at", options_.at);
    if (options_.debug) o.emplace_back("debug", "");
    if (options_.clockOffsetHours) o.emplace_back("clock-offset", NumberText(*options_.clockOffsetHours));
    return o;
}

bool GameApp::BeginRecording() {
    InputRecording header;
    header.contentDigest = InputRecording::DigestContent(ContentRoot::Get());
    header.startMicros = recorder_->startMicros();
    header.seed = options_.seed.value_or(0);
    header.adFill = adFill_;
    header.headless = options_.headless;
    header.options = recordedOptions_;
    // Before the first frame nothing has changed them: these are the saves the run starts from.
    for (const auto& [key, value] : store_->values()) header.saves.emplace_back(key, value);
    std::string error;
    if (header.contentDigest.empty()) error = "the content folder cannot be read whole";
    else if (recorder_->Begin(options_.record, header, error)) return true;
    std::cerr << "velmora: --record " << options_.record << ": " << error << "\n";
    return false;
}

bool GameApp::SetUpContentRoot() {
    if (!options_.content.empty()) {
        if (!ContentRoot::Set(options_.content)) {
            std::cerr << "velmora: the content folder " << options_.content << " does not exist\n";
            return false;
        }
    } else if (ContentRoot::Get().empty()
#ifdef VELMORA_SOURCE_CONTENT
               // A development build run from elsewhere still finds the tree it was built from.
               && !ContentRoot::Set(VELMORA_SOURCE_CONTENT)
#endif
    ) {
        std::cerr << "velmora: no content folder found; name one with --content DIR\n";
        return false;
    }
    return true;
}

std::shared_ptr<GameContent> GameApp::LoadContent(const std::optional<std::filesystem::path>& checkedIn) {
    std::vector<ContentProblem> problems;
    // Listing checks everything every time; a start checks what changed since the last one.
    std::optional<std::string> packaged;
#ifdef VELMORA_CONTENT_DIGEST
    // The page's own content, packaged with it: its digest was taken when the page was built.
    if (ContentRoot::Get() == std::filesystem::path(VELMORA_SOURCE_CONTENT)) packaged = VELMORA_CONTENT_DIGEST;
#endif
    std::shared_ptr<GameContent> content =
        options_.list ? GameContent::Load(problems) : GameContent::Open(problems, checkedIn, packaged);
    if (!content) {
        std::cerr << "velmora: the content in " << ContentRoot::Get().string() << " cannot be played:\n";
        for (const ContentProblem& p : problems) std::cerr << "  " << p.ToString() << "\n";
    }
    return content;
}

int GameApp::ListChapters() {
    std::shared_ptr<GameContent> content = LoadContent(std::nullopt);
    if (!content) return 1;
    for (const GameContent::ChapterEntry& chapter : content->Chapters())
        std::cout << chapter.book->name() << '\t' << chapter.number << '\t' << chapter.scene << '\n';
    return 0;
}

std::string GameApp::FirstChapterWithOutfitChoice() const {
    for (const GameContent::ChapterEntry& entry : content_->Chapters()) {
        const GameContent::ChapterStory read = content_->ReadChapter(entry.scene);
        if (!read.chapter) continue;
        for (const StoryPart* part : read.chapter->StoryParts())
            for (const StoryUnit* unit : part ? part->GetUnits() : std::vector<const StoryUnit*>{})
                if (dynamic_cast<const SkinChangerUnit*>(unit)) return entry.scene;
    }
    return {};
}

void GameApp::AddPlayers() {
    // In the persistent scene, so they follow the story across every scene change.
    Node* node = engine_->scenes().persistentScene().CreateRoot("Autoplay");
    StoryTranscript* transcript = nullptr;
    if (options_.transcript) {
        transcript = transcript_ = node->AddComponent<StoryTranscript>();
        transcript->SetOutput(&std::cout);
        transcript->SetContent(content_);
    }
    if (options_.autoplay) {
        auto* autoplay = node->AddComponent<StoryAutoplay>();
        autoplay->SetTranscript(transcript);
        if (options_.choose == "random") autoplay->SetPolicy(StoryAutoplay::Policy::Random);
        if (options_.choose == "cheapest") autoplay->SetPolicy(StoryAutoplay::Policy::Cheapest);
        if (!options_.choiceList.empty()) autoplay->SetChoices(options_.choiceList);
        Application* application = application_.get();
        if (!options_.phraseShots.empty()) {
            std::filesystem::create_directories(options_.phraseShots);
            // A shot is taken within a frame and shows the one drawn last: that one must hold
            // every motion at its moment.
            platform::SkeletonAnimation::SetIdleAtFullRate(true);
            autoplay->SetPhraseHold(1.5, [this, application, shots = 0]() mutable {
                const std::filesystem::path file =
                    std::filesystem::path(options_.phraseShots) / ("phrase-" + std::to_string(++shots) + ".png");
                if (!application->SaveScreenshot(file)) autoplayStuck_ = true;
            });
        }
        autoplay->SetFinished([this, application, autoplay, transcript](bool reachedHome) {
            if (!reachedHome) {
                autoplayStuck_ = true;
                // Where it stopped, for whoever reads the transcript or the log.
                const std::string& why = autoplay->StuckAt();
                if (transcript) transcript->Line({"stuck", why.empty() ? "the story got stuck" : why});
                if (!why.empty()) platform::Log::Warning("autoplay stuck: " + why);
            }
            application->RequestQuit();
        });
    }
}

bool GameApp::SetUpAdKey() {
    std::string key = options_.adAppKey;
    const char* from = "--ad-app-key";
    if (key.empty()) {
        const char* value = std::getenv("VELMORA_AD_APP_KEY");
        key = value ? value : "";
        from = "VELMORA_AD_APP_KEY";
    }
    if (key.empty()) return true;
    if (!Ads::IsValidAppKey(key)) {
        std::cerr << "velmora: " << from << ": expected nine lowercase hexadecimal characters, got \"" << key
                  << "\"\n";
        return false;
    }
    Ads::SetAppKey(key);
    return true;
}

void GameApp::SetUpLog() {
    // A player's console shows what went wrong; the file in the data folder keeps every line.
    Log::SetEchoLevel(options_.verbose ? LogLevel::Info : LogLevel::Warning);
    // A replay never plays into the player's own saves: only into a folder it is given, else
    // into one of its own that goes with it.
    if (!options_.replay.empty() && options_.dataDir.empty()) {
        std::string folder = (std::filesystem::temp_directory_path() / "velmora-replay-XXXXXX").string();
        if (mkdtemp(folder.data())) replayFolder_ = dataFolder_ = std::filesystem::path(folder);
    } else {
        dataFolder_ = DataFolder::Resolve(options_.dataDir);
    }
    if (dataFolder_ && !Log::OpenFile(*dataFolder_ / kLogFileName))
        Log::Warning("Log: cannot write " + (*dataFolder_ / kLogFileName).string() + "; the log goes to no file");
}

bool GameApp::SetUpSaves() {
    if (dataFolder_) {
        // A second game on the same folder would overwrite the first one's progress with its own.
        folderLock_ = std::make_unique<DataFolderLock>(*dataFolder_);
        PreferencesStore::Access access = PreferencesStore::Access::ReadWrite;
        if (folderLock_->state() == DataFolderLock::State::HeldElsewhere) {
            std::cerr << "velmora: another velmora is playing from " << dataFolder_->string()
                      << "; this one plays from the saved progress but saves nothing\n";
            access = PreferencesStore::Access::ReadOnly;
        }
        store_ = PreferencesStore::Open(DataFolder::PreferencesFile(*dataFolder_), access);
    }
    if (!store_) {
        Log::Error("No data folder for saves: this run keeps its progress in memory only");
        store_ = PreferencesStore::OpenInMemory();
    }
    PlayerPrefs::SetCurrent(store_.get());
    if (options_.seed) Random::Seed(*options_.seed);
    return true;
}

bool GameApp::SetUpPlatform() {
    EngineConfig config;
    config.fixedStep = options_.headless;
    if (replayer_) config.stepSource = [replayer = replayer_.get()] { return replayer->NextStep(); };
    engine_ = std::make_unique<Engine>(config);
    std::shared_ptr<IWallClock> clock = std::make_shared<SystemWallClock>();
    if (options_.clockOffsetHours) {
        const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double, std::ratio<3600>>(*options_.clockOffsetHours));
        clock = std::make_shared<OffsetWallClock>(offset);
    }
    // The recorder or replayer hooks go first: each frame's clock is set before anything reads it.
    if (replayer_) {
        clock = replayer_->clock();
        replayer_->SetBeforeInput(&SettleServiceThreads);
        engine_->AddHooks(replayer_.get());
    } else if (!options_.record.empty()) {
        recorder_ = std::make_unique<InputRecorder>(clock);
        clock = recorder_->clock();
        recorder_->SetBeforeInput(&SettleServiceThreads);
        engine_->AddHooks(recorder_.get());
    }
    engine_->SetWallClock(clock);
    flushHook_ = std::make_unique<PreferencesFlushHook>();
    engine_->AddHooks(flushHook_.get());
#ifdef __EMSCRIPTEN__
    // A page may make sound only once the player has tapped it.
    audio_ = std::make_unique<AudioSystem>(AudioMode::Device, AudioOutputOpening::WhenAsked);
    audioOnFirstTap_ = std::make_unique<AudioOnFirstTap>(*audio_);
    engine_->AddHooks(audioOnFirstTap_.get());
#else
    // Loading the mixer and opening the device would hold up the first frame by tens of ms.
    audio_ = std::make_unique<AudioSystem>(options_.headless ? AudioMode::Headless : AudioMode::Device,
                                           AudioOutputOpening::AfterFirstFrame);
#endif

    ApplicationOptions appOptions;
    appOptions.headless = options_.headless;
    if (options_.size) {
        const int width = options_.size->width, height = options_.size->height;
        appOptions.width = width;
        appOptions.height = height;
        if (width > height) {
            // The game is drawn in portrait: a landscape screen shows the default frame's shape
            // at its full height, with bars at the sides.
            appOptions.width = std::max(16, (height * kFrameWidth + kFrameHeight / 2) / kFrameHeight);
            appOptions.screenWidth = width;
            appOptions.screenHeight = height;
        }
    }
    application_ = std::make_unique<Application>(*engine_, appOptions);
    if (!application_->ok()) {
        std::cerr << "velmora: " << application_->error() << "\n";
        return false;
    }

    DesktopAdConfig ads;
    ads.fill = AdFill::FromEnvironment(AdFill::Always());
    ads.autoClose = options_.headless;
    if (replayer_) {
        std::string unused;
        ads.fill = AdFill::Parse(replayer_->recording().adFill, unused).value_or(AdFill::Always());  // checked when read
        ads.autoClose = replayer_->recording().headless;
    }
    ads.settleNotifications = recorder_ || replayer_;
    adFill_ = ads.fill.ToString();
    if (recorder_) application_->SetDeviceListener(recorder_.get());
#ifdef __EMSCRIPTEN__
    AdPlaceholderPanel::AttachTo(*Services::UseWeb(dataFolder_, ads));
#else
    AdPlaceholderPanel::AttachTo(*Services::UseDesktop(dataFolder_, ads));
#endif
    // A headless or replayed run never opens the player's browser: the addresses only go to the log.
    if (options_.headless || replayer_) Services::SetDevice(std::make_shared<FakeDevice>());
    Services::Attach(*engine_);
    Velmora2::UI::DebugMenu::SetAskedForThisRun(options_.debug || options_.at == "debug");
    if (dataFolder_) Velmora2::UI::ShareButton::SetCacheFolder(*dataFolder_ / "cache");
    if (!options_.language.empty()) {
        // The flag stands for the player's choice: the game-wide index and the table move together.
        ConstantKeys::Languages language = ConstantKeys::Languages::RU;
        if (ConstantKeys::TryParse(options_.language, language))
            Velmora2::UI::SettingsMenu::SetCurrentLanguage(language);
        LocalizationTable::SetCurrentLanguage(options_.language);
        Velmora2::UI::SettingsMenu::SetLanguageForThisRun(options_.language);
    }
    return true;
}

bool GameApp::TearDown() {
    if (engine_) {
        engine_->Quit();
        Services::Detach(*engine_);
        Services::UseFakes();  // stops the service threads before the engine goes
    }
    // Audio first: an output still opening on its thread is waited for while SDL's video side
    // is still up, so the two never start or stop SDL subsystems at the same time.
    // The content a reload replaced goes after the scenes that still point into it.
    if (watch_) engine_->RemoveHooks(watch_.get());
    if (audioOnFirstTap_) engine_->RemoveHooks(audioOnFirstTap_.get());
    audioOnFirstTap_.reset();
    audio_.reset();
    application_.reset();
    engine_.reset();
    watch_.reset();
    recorder_.reset();
    replayer_.reset();
    flushHook_.reset();
    bool saved = true;
    if (store_) {
        if (!store_->Commit()) {
            saved = false;
            std::cerr << "velmora: the progress of this run could not be saved to " << store_->file().string()
                      << " (" << store_->lastError() << ")\n";
        }
        if (PlayerPrefs::current() == store_.get()) PlayerPrefs::SetCurrent(nullptr);
        store_.reset();
    }
    Log::CloseFile();
    folderLock_.reset();
    return saved;
}
