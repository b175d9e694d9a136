/*
 * Restarts the book given to Open, closes, then shows that book in the panel; with no book the
 * action only closes.
 */
#include "ui/RestartPopup.h"

#include "content/BookInformation.h"
#include "ui/BookPanel.h"

namespace Velmora2::UI {

void RestartPopup::Wire(platform::Button* closeButton, platform::Button* restartButton, BookPanel* bookPanel) {
    WireButtons(closeButton, restartButton);
    _bookPanel = bookPanel;
}

void RestartPopup::Open(BookInformation* book) {
    _currentBook = book;
    Show();
}

void RestartPopup::OnAction() {
    BookInformation* book = _currentBook;
    if (book) book->Restart();
    Close();
    // Runs after Restart, so the panel opens on the restarted book.
    if (BookPanel* panel = _bookPanel.get(); panel && book) panel->OpenDefault(book);
}

}  // namespace Velmora2::UI
