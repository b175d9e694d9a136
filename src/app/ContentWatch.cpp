/*
 * Polls the content folder from the frame loop and swaps in a newly read story when its files
 * differ from the last scan. A scan gives a map of file stamps; a map unequal to the stored one
 * leads to a check in a child process, then a load in this one. Only when both succeed are the
 * shared content pointer, the scene builders and the open chapter replaced, in that order, so a
 * chapter loaded here is built from the new story.
 */
#include "app/ContentWatch.h"

#include <sys/wait.h>

#include <cstdio>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "scenes/GameContent.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"

using namespace platform;

namespace {
constexpr auto kLookEvery = std::chrono::milliseconds(500);
}

ContentWatch::ContentWatch(Engine& engine, std::shared_ptr<GameContent>& content, std::ostream& console)
    : engine_(engine), content_(content), console_(console), stamps_(Scan(ContentRoot::Get())),
      nextLook_(std::chrono::steady_clock::now() + kLookEvery) {
    engine_.AddHooks(this);
}

ContentWatch::~ContentWatch() = default;

ContentWatch::Stamps ContentWatch::Scan(const std::filesystem::path& folder) {
    Stamps stamps;
    std::error_code ec;
    // An error while walking ends the loop, so a folder that cannot be opened gives an empty map,
    // and one that fails midway a partial map.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const uintmax_t size = it->file_size(fileError);
        const auto changed = it->last_write_time(fileError);
        if (!fileError) stamps[it->path().lexically_relative(folder).generic_string()] = {size, changed};
    }
    return stamps;
}

void ContentWatch::PollInput() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return;
    // Counted from now, not from the missed time: after a 3 second stall there is one look, not
    // six.
    nextLook_ = now + kLookEvery;
    Stamps stamps = Scan(ContentRoot::Get());
    if (stamps == stamps_) return;
    // Stored before the reload, so content with errors is reported once and not at every look. A
    // file saved while the check runs differs from these stamps and is picked up next time.
    stamps_ = std::move(stamps);
    Reload();
}

// `velmora check` on the folder, in a process of its own: the checks build scenes, open fonts
// and play the story with a new player's saves, none of which may touch the reader's run.
// Its report goes to `console`; true when it found no error.
bool ContentWatch::Check(const std::filesystem::path& folder, std::ostream& console) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    (void)console;
    return true;
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return true;
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        // Closes the quote, adds an escaped one and opens it again: it's becomes 'it'\''s', which
        // the shell reads as one word.
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    const std::string command = quoted(self.string()) + " check --content " + quoted(folder.string()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return true;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) console.write(buffer, static_cast<std::streamsize>(n));
    const int status = pclose(pipe);
    // A check ended by a signal has no exit code and counts as failed.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

void ContentWatch::Reload() {
    const bool clean = Check(ContentRoot::Get(), console_);
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> fresh = clean ? GameContent::Load(problems) : nullptr;
    if (!fresh) {
        for (const ContentProblem& p : problems) console_ << "error: " << p.ToString() << "\n";
        console_ << "velmora: the content changed and has errors; the chapter goes on as it was\n";
        console_.flush();
        return;
    }
    if (auto problem = LocalizationTable::ReloadTables("Localization"))
        console_ << "error: " << problem->ToString() << "\n";
    for (const auto& book : fresh->books().Books()) book->LoadProgress();
    // The assignment below replaces the game's own pointer, which could otherwise free books still
    // in use.
    kept_.push_back(content_);
    content_ = fresh;
    if (reloaded_) reloaded_(content_);
    SceneManager& scenes = engine_.scenes();
    GameScenes::Register(scenes, content_);
    // Register keeps a chapter scene already registered (two books may share one): these are
    // built from the new story instead.
    for (const GameContent::ChapterEntry& chapter : content_->Chapters()) {
        const std::string scene = chapter.scene;
        // The builder holds its own copies of the pointer and the name, as it runs after this loop
        // has ended.
        scenes.Register(scene, SceneNames::ChapterPath(scene),
                        [content = content_, scene](Scene& built) { ChapterSceneBuilder::Build(built, content, scene); });
    }
    Scene* active = scenes.GetActiveScene();
    const std::string name = active ? active->name() : std::string();
    if (content_->FindChapter(name)) {
        scenes.LoadScene(name);
        console_ << "velmora: the content changed; " << name << " reloaded at the line it was at\n";
    } else {
        console_ << "velmora: the content changed; it is read again when a chapter opens\n";
    }
    console_.flush();
}
