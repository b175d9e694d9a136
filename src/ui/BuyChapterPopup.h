#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class BookInformation;

namespace Velmora2::UI {

// Buys a book's next chapter for one ticket and opens it; without a ticket it closes and opens
// the shop on its tickets tab. The ticket and the bought chapter are committed together.
// Wiring (before the node wakes): Wire(close, buy).
class BuyChapterPopup : public platform::Component {
public:
    static constexpr int ChapterPrice = 1;
    platform::Event<> Closed;

    void Wire(platform::Button* closeButton, platform::Button* buyButton) {
        _closeButton = closeButton;
        _buyButton = buyButton;
    }
    void Open(BookInformation* book);
    void Close();
    BookInformation* CurrentBook() const { return _currentBook; }
    platform::Button* BuyButton() const { return _buyButton.get(); }

    // Every chapter bought (book, its new bought number), for the transcript and tests.
    struct ChapterBoughtTag;
    static inline platform::ContextEvent<ChapterBoughtTag, const BookInformation&> ChapterBought{};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    void OnBuy();

    platform::Ref<platform::Button> _closeButton;
    platform::Ref<platform::Button> _buyButton;
    BookInformation* _currentBook = nullptr;  // owned by the content
};

}  // namespace Velmora2::UI
