#include "ui/BookPanel.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void BookPanel::OpenDefault(BookInformation* book) {
    _currentBook = book;
    node().SetActive(true);
    Opened.Raise();
}

void BookPanel::OpenFinished() {
    node().SetActive(true);
    Opened.Raise();
}

void BookPanel::Close() {
    Closed.Raise();
    node().SetActive(false);
}

}  // namespace Velmora2::UI
