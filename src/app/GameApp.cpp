#include "app/GameApp.h"

#include <iostream>

#include "books/BookCatalogue.h"
#include "books/BookInformation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "platform/services/AdPlaceholderPanel.h"
#include "platform/services/Services.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/DataFolder.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesFlushHook.h"
#include "platform/store/PreferencesStore.h"
#include "platform/store/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/StoryContentLoader.h"

using namespace platform;

GameApp::GameApp(LaunchOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() { TearDown(); }

int GameApp::Run() {
    if (!SetUpContentRoot()) return 1;
    if (options_.list) return ListChapters();
    if (!SetUpSaves() || !SetUpPlatform()) return 1;

    // Until the home scene is assembled: a title card over the demo book.
    engine_->scenes().Register("Title", "Scenes/Title", [](Scene& scene) {
        Node* cameraNode = scene.CreateRoot("Main Camera");
        cameraNode->AddComponent<Camera>()->SetBackgroundColor({0.16f, 0.11f, 0.22f, 1});
        Node* canvasNode = scene.CreateRoot("Canvas");
        canvasNode->AddComponent<Canvas>();
        Node* title = canvasNode->CreateChild("Title");
        RectLayout& r = title->rect();
        r.anchorMin = {0.1f, 0.35f};
        r.anchorMax = {0.9f, 0.55f};
        r.sizeDelta = {0, 0};
        auto* text = title->AddComponent<Text>();
        text->SetText("Velmora");
        text->SetFont("Fonts/DejaVuSans-Bold.ttf");
        text->SetFontSize(96);
        text->SetAlignment(TextAnchor::MiddleCenter);
        text->SetColor({0.96f, 0.88f, 0.70f, 1});
    });
    engine_->scenes().LoadScene("Title");

    const uint64_t frames = options_.frames ? static_cast<uint64_t>(*options_.frames) : 0;
    const double seconds = options_.seconds ? *options_.seconds : 0;
    application_->Run(frames, seconds);
    int status = 0;
    if (!options_.screenshot.empty() && !application_->SaveScreenshot(options_.screenshot)) status = 1;
    TearDown();
    return status;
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

int GameApp::ListChapters() {
    std::vector<ContentProblem> problems;
    auto books = BookCatalogue::Load("Books/Books.json", problems);
    if (!books || !problems.empty()) {
        for (const ContentProblem& p : problems) std::cerr << p.ToString() << "\n";
        return 1;
    }
    for (const auto& book : books->Books())
        for (size_t i = 0; i < book->Chapters().size(); ++i)
            std::cout << book->name() << '\t' << i << '\t' << book->Chapters()[i] << '\n';
    return 0;
}

bool GameApp::SetUpSaves() {
    dataFolder_ = DataFolder::Resolve(options_.dataDir);
    if (dataFolder_) store_ = PreferencesStore::Open(DataFolder::PreferencesFile(*dataFolder_));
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
    engine_ = std::make_unique<Engine>(config);
    flushHook_ = std::make_unique<PreferencesFlushHook>();
    engine_->AddHooks(flushHook_.get());
    audio_ = std::make_unique<AudioSystem>(options_.headless ? AudioMode::Headless : AudioMode::Device);

    ApplicationOptions appOptions;
    appOptions.headless = options_.headless;
    if (options_.size) {
        appOptions.width = options_.size->width;
        appOptions.height = options_.size->height;
    }
    application_ = std::make_unique<Application>(*engine_, appOptions);
    if (!application_->ok()) {
        std::cerr << "velmora: " << application_->error() << "\n";
        return false;
    }

    DesktopAdConfig ads;
    ads.fill = AdFill::FromEnvironment(AdFill::Always());
    ads.autoClose = options_.headless;
    AdPlaceholderPanel::AttachTo(*Services::UseDesktop(dataFolder_, ads));
    Services::Attach(*engine_);
    if (!options_.language.empty()) LocalizationTable::SetCurrentLanguage(options_.language);
    return true;
}

void GameApp::TearDown() {
    if (engine_) {
        engine_->Quit();
        Services::Detach(*engine_);
        Services::UseFakes();  // stops the service threads before the engine goes
    }
    application_.reset();
    audio_.reset();
    engine_.reset();
    flushHook_.reset();
    if (store_) {
        store_->Commit();
        if (PlayerPrefs::current() == store_.get()) PlayerPrefs::SetCurrent(nullptr);
        store_.reset();
    }
}
