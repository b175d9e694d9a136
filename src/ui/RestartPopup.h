#pragma once
#include "ui/Popup.h"

class BookInformation;

namespace Velmora2::UI {

class BookPanel;

// Starts a book over: back to its first chapter with nothing bought, then the book panel again.
// Wiring (before the node wakes): Wire(close, restart, book panel).
class RestartPopup : public Popup {
public:
    void Wire(platform::Button* closeButton, platform::Button* restartButton, BookPanel* bookPanel);
    void Open(BookInformation* book);

protected:
    // Restarts the book.
    void OnAction() override;

private:
    platform::Ref<BookPanel> _bookPanel;
    BookInformation* _currentBook = nullptr;  // owned by the content
};

}  // namespace Velmora2::UI
