#pragma once
#include "platform/core/Component.h"

class BookInformation;

// Opens one chapter of a book on its first frame, the way the book panel does (behind the
// loading panel, through the scene flow), after making it the book's current chapter. It is
// how a run started for one chapter gets there, so that finishing it moves the book on.
// Wiring: SetChapter before the node wakes.
class ChapterLauncher : public platform::Component {
public:
    void SetChapter(BookInformation* book, int chapterNumber) {
        _book = book;
        _chapterNumber = chapterNumber;
    }

    // Writes `chapterNumber` as the book's current chapter (also counting it as bought) and
    // reloads the book's counters.
    static void MakeCurrent(BookInformation& book, int chapterNumber);

protected:
    void Start() override;

private:
    BookInformation* _book = nullptr;  // owned by the content
    int _chapterNumber = 0;
};
