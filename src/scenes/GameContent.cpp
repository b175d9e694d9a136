#include "scenes/GameContent.h"

#include "content/BookProgressData.h"
#include "foundation/ConstantKeys.h"
#include "platform/store/Resources.h"
#include "content/StoryChapter.h"

std::shared_ptr<GameContent> GameContent::Load(std::vector<ContentProblem>& problems) {
    std::vector<std::string> files = platform::Resources::List(StoryFolder, ".json");
    if (files.empty()) problems.push_back({std::string(StoryFolder), "", "there is no story file in this folder"});
    files.emplace_back(SkinsFile);
    StoryContentLoadResult story = StoryContentLoader::LoadFiles(files);
    for (ContentProblem& p : story.problems) problems.push_back(std::move(p));

    std::vector<ContentProblem> bookProblems;
    std::unique_ptr<BookCatalogue> books = BookCatalogue::Load(BooksFile, bookProblems);
    for (ContentProblem& p : bookProblems) problems.push_back(std::move(p));
    if (!story.ok() || !books || !problems.empty()) return nullptr;

    auto content = std::make_shared<GameContent>();
    content->_story = story.content;
    content->_books = std::move(books);
    content->_heroineSkins = content->_story->FindSkinDataBase("VelmoraSkins");

    const auto& bookList = content->_books->Books();
    for (size_t b = 0; b < bookList.size(); ++b) {
        BookInformation* book = bookList[b].get();
        if (book->Chapters().empty())
            problems.push_back({std::string(BooksFile), "/BookInformation/" + book->name() + "/_chapters",
                                "a book needs at least one chapter"});
        for (size_t i = 0; i < book->Chapters().size(); ++i) {
            const std::string& scene = book->Chapters()[i];
            const StoryChapter* chapter = content->_story->FindChapter(scene);
            if (!chapter) {
                problems.push_back({std::string(BooksFile),
                                    "/BookInformation/" + book->name() + "/_chapters/" + std::to_string(i),
                                    "no story file has the chapter \"" + scene + "\""});
                continue;
            }
            const std::string slot = book->ProgressData()
                                         ? std::string(ConstantKeys::NameOf(book->ProgressData()->Key()))
                                         : std::string();
            if (!chapter->Book().empty() && chapter->Book() != slot)
                problems.push_back({std::string(StoryFolder), "/StoryChapter/" + scene + "/_book",
                                    "the chapter belongs to \"" + chapter->Book() + "\" but book \"" +
                                        book->name() + "\" keeps its progress in \"" + slot + "\""});
            if (chapter->StoryParts().empty())
                problems.push_back({std::string(StoryFolder), "/StoryChapter/" + scene + "/_storyParts",
                                    "the chapter has no part to play"});
            content->_chapters.push_back({book, static_cast<int>(i), scene, chapter});
        }
    }
    if (!problems.empty()) return nullptr;
    return content;
}

const GameContent::ChapterEntry* GameContent::FindChapter(std::string_view scene) const {
    for (const ChapterEntry& entry : _chapters)
        if (entry.scene == scene) return &entry;
    return nullptr;
}
