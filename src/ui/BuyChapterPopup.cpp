/*
 * Spends the chapter price and starts the chapter, or sends the player to the shop when the spend
 * does not go through. Open records the book that OnAction works on; with a null book the action
 * only closes the popup.
 */
#include "ui/BuyChapterPopup.h"

#include "ads/Ads.h"
#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "economy/Wallet.h"
#include "ui/MainUIRouter.h"

namespace Velmora2::UI {

void BuyChapterPopup::Open(BookInformation* book) {
    _currentBook = book;
    Show();
}

void BuyChapterPopup::OnAction() {
    BookInformation* book = _currentBook;
    Wallet* wallet = HandedWallet();
    if (!book) {
        Close();
        return;
    }
    // A missing wallet and a refused spend take the same way out, to the shop.
    if (wallet && wallet->TrySpendTickets(ChapterPrice, [book] { book->BuyNextChapter(); })) {
        ChapterBought.Raise(*book);
        if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("int_def");
        if (SceneManagement* flow = SceneFlow()) flow->LoadCurrentBookChapter(book);
        Close();
        return;
    }
    Close();
    if (MainUIRouter* router = MainUIRouter::Instance()) router->OpenShopMenu(OpenedShopTab::Tickets, false);
}

}  // namespace Velmora2::UI
