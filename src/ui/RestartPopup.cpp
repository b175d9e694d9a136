/*
 * Holds one book while shown and, on confirmation, restarts it, closes, and opens the book panel
 * on it again. Both buttons end in Close, which raises Closed before hiding the node.
 */
#include "ui/RestartPopup.h"

#include "content/BookInformation.h"
#include "platform/core/Node.h"
#include "ui/BookPanel.h"

namespace Velmora2::UI {

void RestartPopup::Wire(platform::Button* closeButton, platform::Button* restartButton, BookPanel* bookPanel) {
    _closeButton = closeButton;
    _restartButton = restartButton;
    _bookPanel = bookPanel;
}

void RestartPopup::Open(BookInformation* book) {
    _currentBook = book;
    node().SetActive(true);
}

void RestartPopup::Close() {
    Closed.Raise();
    node().SetActive(false);
}

void RestartPopup::OnEnable() {
    if (platform::Button* button = _closeButton.get()) _connections.push_back(button->onClick.Connect(this, &RestartPopup::Close));
    if (platform::Button* button = _restartButton.get()) _connections.push_back(button->onClick.Connect(this, &RestartPopup::OnRestart));
}

void RestartPopup::OnDisable() {
    _connections.clear();
}

void RestartPopup::OnRestart() {
    // The local copy keeps the panel on the restarted book even if a listener to Closed opens this
    // popup for another.
    BookInformation* book = _currentBook;
    if (book) book->Restart();
    Close();
    if (BookPanel* panel = _bookPanel.get(); panel && book) panel->OpenDefault(book);
}

}  // namespace Velmora2::UI
