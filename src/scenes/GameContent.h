#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/BookCatalogue.h"
#include "content/StoryContentLoader.h"

namespace Velmora2::Castomization {
class SkinDataBase;
}
class StoryChapter;

// Everything the scenes are built from: the story (every file under "Story/" together with the
// skin catalogue, which units name for their outfits) and the books. The assets stay where they
// are for as long as this object lives; the scene builders keep it alive through a shared
// pointer.
class GameContent {
public:
    static constexpr std::string_view StoryFolder = "Story";
    static constexpr std::string_view SkinsFile = "Skins/SkinDataBase.json";
    static constexpr std::string_view BooksFile = "Books/Books.json";
    // In the data folder: the content that passed every check, and which files each chapter needs.
    static constexpr std::string_view StampFile = "content-checked.txt";

    // The whole content, read and checked: null when anything is wrong; `problems` then lists
    // every problem found, one per entry, with file and place. Every chapter scene a book names
    // must have its story.
    static std::shared_ptr<GameContent> Load(std::vector<ContentProblem>& problems);
    // What a start needs: the content is checked whole as Load checks it, once per content (a
    // stamp in `dataFolder` remembers the content that passed, file by file, with the program
    // that checked it); then only the books and the story files no chapter is in (the shared
    // catalogues, the home's music, the outfits) are kept. A chapter's own files are read when
    // its story is asked for. Without a data folder every start checks.
    // `packagedDigest`: the digest of the content taken when the program was built with it
    // packaged inside (the browser's page, whose files carry no times of their own): it stands
    // for the walk over the content folder and the program's own stamp.
    static std::shared_ptr<GameContent> Open(std::vector<ContentProblem>& problems,
                                             const std::optional<std::filesystem::path>& dataFolder,
                                             const std::optional<std::string>& packagedDigest = std::nullopt);

    // The whole story after Load; after Open, the files no chapter is in.
    const StoryContent& story() const { return *_story; }
    const std::shared_ptr<const StoryContent>& sharedStory() const { return _story; }
    BookCatalogue& books() const { return *_books; }

    // The heroine's skin catalogue (the first one read), or null when none was authored.
    const Velmora2::Castomization::SkinDataBase* HeroineSkins() const { return _heroineSkins; }

    struct ChapterEntry {
        BookInformation* book = nullptr;
        int number = 0;             // from 0
        std::string scene;          // the chapter scene's name
        const StoryChapter* chapter = nullptr;  // after Load only; ChapterStory reads it after Open
    };
    // Every chapter of every book, in authored order.
    const std::vector<ChapterEntry>& Chapters() const { return _chapters; }
    const ChapterEntry* FindChapter(std::string_view scene) const;

    // A chapter's story with what it names, read if it is not yet (the last one read is kept);
    // hold `story` for as long as the chapter is used. Nothing, with the reason logged, when the
    // scene is no chapter or its files cannot be read.
    struct ChapterStory {
        std::shared_ptr<const StoryContent> story;
        const StoryChapter* chapter = nullptr;
        const Velmora2::Castomization::SkinDataBase* heroineSkins = nullptr;
    };
    ChapterStory ReadChapter(std::string_view scene) const;
    // Whether Open found the content already checked (for the benchmarks).
    bool CheckedBefore() const { return _checkedBefore; }
    // Where an asset of the story is written; null for one this content did not read.
    const StoryContentLoadResult::Place* PlaceOf(const void* asset) const;

private:
    struct Checked;
    static std::shared_ptr<GameContent> LoadChecked(std::vector<ContentProblem>& problems, Checked* checked);

    std::shared_ptr<const StoryContent> _story;
    std::unique_ptr<BookCatalogue> _books;
    const Velmora2::Castomization::SkinDataBase* _heroineSkins = nullptr;
    std::vector<ChapterEntry> _chapters;
    // After Open: the story files each chapter needs, in reading order.
    std::map<std::string, std::vector<std::string>, std::less<>> _chapterFiles;
    bool _checkedBefore = false;
    mutable ChapterStory _lastChapter;
    mutable std::string _lastChapterScene;
    std::unordered_map<const void*, StoryContentLoadResult::Place> _places;
};
