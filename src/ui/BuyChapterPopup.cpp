#include "ui/BuyChapterPopup.h"

#include "ads/Ads.h"
#include "books/BookInformation.h"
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
    Closed.Raise();
    node().SetActive(false);
}

void BuyChapterPopup::OnEnable() {
    if (platform::Button* button = _closeButton.get()) button->onClick.Add(this, &BuyChapterPopup::Close);
    if (platform::Button* button = _buyButton.get()) button->onClick.Add(this, &BuyChapterPopup::OnBuy);
}

void BuyChapterPopup::OnDisable() {
    if (platform::Button* button = _closeButton.get()) button->onClick.Remove(this, &BuyChapterPopup::Close);
    if (platform::Button* button = _buyButton.get()) button->onClick.Remove(this, &BuyChapterPopup::OnBuy);
}

void BuyChapterPopup::OnBuy() {
    BookInformation* book = _currentBook;
    Wallet* wallet = Wallet::Instance();
    if (!book) {
        Close();
        return;
    }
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
