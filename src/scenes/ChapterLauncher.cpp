/*
 * Stores the chosen chapter as the book's progress, then has the scene flow open the book's
 * current chapter.
 */
#include "scenes/ChapterLauncher.h"

#include <string>

#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

void ChapterLauncher::MakeCurrent(BookInformation& book, int chapterNumber) {
    book.LoadProgress();
    // The bought count never drops: with 5 bought, chapter 3 leaves 5; with 2 bought, it becomes
    // 3.
    const int bought = book.BuyedChapterNumber() < chapterNumber ? chapterNumber : book.BuyedChapterNumber();
    platform::PlayerPrefs::SetInt(book.name() + std::string(BookInformation::SAVE_KEY), chapterNumber);
    platform::PlayerPrefs::SetInt(book.name() + std::string(BookInformation::SAVE_BUYED_KEY), bought);
    book.LoadProgress();
}

void ChapterLauncher::Start() {
    if (!_book) return;
    // Must precede the load, which is given only the book and no chapter number.
    MakeCurrent(*_book, _chapterNumber);
    if (SceneManagement* flow = SceneManagement::Instance())
        flow->LoadCurrentBookChapter(_book);
    else
        platform::Log::Error("ChapterLauncher: no scene flow to open the chapter");
}
