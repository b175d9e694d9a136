#pragma once
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"
#include "ui/Popup.h"

class BookInformation;

namespace Velmora2::UI {

// Buys a book's next chapter for one ticket and opens it; without a ticket it closes and opens
// the shop on its tickets tab. The ticket and the bought chapter are committed together.
// Wiring (before the node wakes): Wire(close, buy).
class BuyChapterPopup : public Popup {
public:
    static constexpr int ChapterPrice = 1;

    void Wire(platform::Button* closeButton, platform::Button* buyButton) { WireButtons(closeButton, buyButton); }
    void Open(BookInformation* book);
    BookInformation* CurrentBook() const { return _currentBook; }
    platform::Button* BuyButton() const { return ActionButton(); }

    // Every chapter bought (book, its new bought number), for the transcript and tests.
    struct ChapterBoughtTag;
    static inline platform::ContextEvent<ChapterBoughtTag, const BookInformation&> ChapterBought{};

protected:
    // Buys the chapter.
    void OnAction() override;
    bool PaysFromWallet() const override { return true; }
    bool LoadsScenes() const override { return true; }

private:
    BookInformation* _currentBook = nullptr;  // owned by the content
};

}  // namespace Velmora2::UI
