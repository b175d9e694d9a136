#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/BookCatalogue.h"
#include "content/StoryContentLoader.h"

namespace Velmora2::Castomization {
class SkinDataBase;
}
class StoryChapter;

// Everything the scenes are built from, loaded once per run: the story (every file under
// "Story/" together with the skin catalogue, which units name for their outfits) and the books.
// The assets stay where they are for as long as this object lives; the scene builders keep it
// alive through a shared pointer.
class GameContent {
public:
    static constexpr std::string_view StoryFolder = "Story";
    static constexpr std::string_view SkinsFile = "Skins/SkinDataBase.json";
    static constexpr std::string_view BooksFile = "Books/Books.json";

    // Null when anything is wrong; `problems` then lists every problem found, one per entry,
    // with file and place. Every chapter scene a book names must have its story.
    static std::shared_ptr<GameContent> Load(std::vector<ContentProblem>& problems);

    const StoryContent& story() const { return *_story; }
    const std::shared_ptr<const StoryContent>& sharedStory() const { return _story; }
    BookCatalogue& books() const { return *_books; }

    // The heroine's skin catalogue (the first one read), or null when none was authored.
    const Velmora2::Castomization::SkinDataBase* HeroineSkins() const { return _heroineSkins; }

    struct ChapterEntry {
        BookInformation* book = nullptr;
        int number = 0;             // from 0
        std::string scene;          // the chapter scene's name
        const StoryChapter* chapter = nullptr;
    };
    // Every chapter of every book, in authored order.
    const std::vector<ChapterEntry>& Chapters() const { return _chapters; }
    const ChapterEntry* FindChapter(std::string_view scene) const;

private:
    std::shared_ptr<const StoryContent> _story;
    std::unique_ptr<BookCatalogue> _books;
    const Velmora2::Castomization::SkinDataBase* _heroineSkins = nullptr;
    std::vector<ChapterEntry> _chapters;
};
