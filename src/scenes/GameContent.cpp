#include "scenes/GameContent.h"

#include "content/BookProgressData.h"
#include "foundation/ConstantKeys.h"
#include "platform/store/Resources.h"
#include "scenes/ContentChecks.h"
#include "content/StoryChapter.h"

std::shared_ptr<GameContent> GameContent::Load(std::vector<ContentProblem>& problems) {
    ContentChecks::CheckFolders(problems);
    // Every entry that looks like a story file: one that cannot be read is named for what it is.
    std::vector<std::string> files;
    for (const std::string& file : platform::Resources::ListEntries(StoryFolder, ".json")) {
        const std::string why = platform::Resources::Unreadable(file);
        if (why.empty()) files.push_back(file);
        else problems.push_back({file, "", "the story file " + why});
    }
    if (files.empty() && problems.empty())
        problems.push_back({std::string(StoryFolder), "", "there is no story file in this folder"});
    files.emplace_back(SkinsFile);
    StoryContentLoadResult story = StoryContentLoader::LoadFiles(files);
    for (ContentProblem& p : story.problems) problems.push_back(std::move(p));
    for (ContentProblem& p : story.catalogueProblems) problems.push_back(std::move(p));

    std::vector<ContentProblem> bookProblems;
    std::unique_ptr<BookCatalogue> books = BookCatalogue::Load(BooksFile, bookProblems);
    for (ContentProblem& p : bookProblems) problems.push_back(std::move(p));
    // Which chapters the books name is only worth checking against a story read whole; the
    // rest of the content is checked all the same.
    if (!story.ok() || !books || !problems.empty()) {
        ContentChecks::CheckLocalization(nullptr, nullptr, problems);
        ContentChecks::CheckSkeletons(nullptr, nullptr, {}, problems);
        ContentChecks::CheckArt(nullptr, nullptr, problems);
        return nullptr;
    }

    auto content = std::make_shared<GameContent>();
    content->_story = story.content;
    content->_books = std::move(books);
    content->_heroineSkins = content->_story->FindSkinDataBase("VelmoraSkins");

    const auto& bookList = content->_books->Books();
    for (size_t b = 0; b < bookList.size(); ++b) {
        BookInformation* book = bookList[b].get();
        const std::string at = "/BookInformation/" + content->_books->AssetName(b);
        if (book->Chapters().empty())
            problems.push_back({std::string(BooksFile), at + "/_chapters", "a book needs at least one chapter"});
        for (size_t i = 0; i < book->Chapters().size(); ++i) {
            const std::string& scene = book->Chapters()[i];
            const StoryChapter* chapter = content->_story->FindChapter(scene);
            if (!chapter) {
                problems.push_back({std::string(BooksFile), at + "/_chapters/" + std::to_string(i),
                                    "no story file has the chapter " + platform::Resources::Printable(scene)});
                continue;
            }
            auto file = story.chapterFiles.find(scene);
            const std::string chapterFile = file == story.chapterFiles.end() ? std::string(StoryFolder) : file->second;
            const std::string slot = book->ProgressData()
                                         ? std::string(ConstantKeys::NameOf(book->ProgressData()->Key()))
                                         : std::string();
            if (!chapter->Book().empty() && chapter->Book() != slot)
                problems.push_back({chapterFile, "/StoryChapter/" + scene + "/_book",
                                    "the chapter belongs to \"" + chapter->Book() + "\" but book \"" +
                                        book->name() + "\" keeps its progress in \"" + slot + "\""});
            if (chapter->StoryParts().empty())
                problems.push_back({chapterFile, "/StoryChapter/" + scene + "/_storyParts",
                                    "the chapter has no part to play"});
            content->_chapters.push_back({book, static_cast<int>(i), scene, chapter});
        }
    }
    ContentChecks::CheckLocalization(content->_story.get(), content->_books.get(), problems);
    const Velmora2::Castomization::SkinDataBase* heroine = content->_heroineSkins;
    auto skinsFile = heroine ? story.skinDataBaseFiles.find(heroine->name()) : story.skinDataBaseFiles.end();
    ContentChecks::CheckSkeletons(content->_story.get(), heroine,
                                  skinsFile == story.skinDataBaseFiles.end() ? std::string(SkinsFile) : skinsFile->second,
                                  problems);
    ContentChecks::CheckArt(content->_story.get(), content->_books.get(), problems);
    if (!problems.empty()) return nullptr;
    return content;
}

const GameContent::ChapterEntry* GameContent::FindChapter(std::string_view scene) const {
    for (const ChapterEntry& entry : _chapters)
        if (entry.scene == scene) return &entry;
    return nullptr;
}
