#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class BookInformation;

namespace Velmora2::UI {

class BookPanel;

// Starts a book over: back to its first chapter with nothing bought, then the book panel again.
// Wiring (before the node wakes): Wire(close, restart, book panel).
class RestartPopup : public platform::Component {
public:
    platform::Event<> Closed;

    void Wire(platform::Button* closeButton, platform::Button* restartButton, BookPanel* bookPanel);
    void Open(BookInformation* book);
    void Close();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    void OnRestart();

    platform::Ref<platform::Button> _closeButton;
    platform::Ref<platform::Button> _restartButton;
    platform::Ref<BookPanel> _bookPanel;
    BookInformation* _currentBook = nullptr;  // owned by the content
};

}  // namespace Velmora2::UI
