#include "ui/RestartPopup.h"

#include "books/BookInformation.h"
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
    if (platform::Button* button = _closeButton.get()) button->onClick.Add(this, &RestartPopup::Close);
    if (platform::Button* button = _restartButton.get()) button->onClick.Add(this, &RestartPopup::OnRestart);
}

void RestartPopup::OnDisable() {
    if (platform::Button* button = _closeButton.get()) button->onClick.Remove(this, &RestartPopup::Close);
    if (platform::Button* button = _restartButton.get()) button->onClick.Remove(this, &RestartPopup::OnRestart);
}

void RestartPopup::OnRestart() {
    BookInformation* book = _currentBook;
    if (book) book->Restart();
    Close();
    if (BookPanel* panel = _bookPanel.get(); panel && book) panel->OpenDefault(book);
}

}  // namespace Velmora2::UI
