/*
 * Sells the next chapter of the book given to Open, then closes itself. A successful payment leads
 * into the chapter, a failed one to the shop.
 */
#include "ui/BuyChapterPopup.h"

#include "ads/Ads.h"
#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "economy/Wallet.h"
#include "platform/core/Node.h"
#include "ui/MainUIRouter.h"

namespace Velmora2::UI {

void BuyChapterPopup::Open(BookInformation* book) {
    _currentBook = book;
    node().SetActive(true);
}

void BuyChapterPopup::Close() {
    // Raised first, so listeners still find the popup active.
    Closed.Raise();
    node().SetActive(false);
}

void BuyChapterPopup::OnEnable() {
    if (platform::Button* button = _closeButton.get()) _connections.push_back(button->onClick.Connect(this, &BuyChapterPopup::Close));
    if (platform::Button* button = _buyButton.get()) _connections.push_back(button->onClick.Connect(this, &BuyChapterPopup::OnBuy));
}

void BuyChapterPopup::OnDisable() {
    _connections.clear();
}

void BuyChapterPopup::OnBuy() {
    BookInformation* book = _currentBook;
    Wallet* wallet = Wallet::Instance();
    if (!book) {
        Close();
        return;
    }
    // The purchase is passed in as a callback, so the wallet runs it as part of the spending. A
    // missing wallet is treated like a missing ticket.
    if (wallet && wallet->TrySpendTickets(ChapterPrice, [book] { book->BuyNextChapter(); })) {
        ChapterBought.Raise(*book);
        if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("int_def");
        if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadCurrentBookChapter(book);
        Close();
        return;
    }
    Close();
    if (MainUIRouter* router = MainUIRouter::Instance()) router->OpenShopMenu(OpenedShopTab::Tickets, false);
}

}  // namespace Velmora2::UI
