#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class BookInformation;

namespace Velmora2::UI {

// The panel of the book chosen on the carousel, in its default or finished-chapter layout, as a
// screen of the menu layer: the current book, showing, hiding and the Opened/Closed
// notifications.
// Wiring: put it on the panel's node.
class BookPanel : public platform::Component {
public:
    platform::Event<> Opened;
    // Raised before the panel hides, however it is closed.
    platform::Event<> Closed;

    // Shows `book` in the default layout.
    void OpenDefault(BookInformation* book);
    // Shows the book of the last OpenDefault in the finished-chapter layout.
    void OpenFinished();
    void Close();

    BookInformation* CurrentBook() const { return _currentBook; }

private:
    BookInformation* _currentBook = nullptr;
};

}  // namespace Velmora2::UI
