/*
 * Turns a click into a paid choice: Init connects the click to TryBuyVariant, which spends the
 * price and then raises the purchase and the choice, in that order. The setters may be called in
 * either order, since each redraws from both stored values.
 */
#include "story/PurchaseButton.h"

#include "economy/ShopRequests.h"
#include "economy/Wallet.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

void PurchaseButton::Init(const std::string& text, int nextPartIndex) {
    NextPartIndex = nextPartIndex;
    VariantButton::Init(text);
    AddListener([this] { TryBuyVariant(); });
}

void PurchaseButton::SetPrice(int price) {
    _price = price;
    Render();
}

void PurchaseButton::SetAlreadyBought(bool bought) {
    _alreadyBought = bought;
    Render();
}

void PurchaseButton::Render() {
    if (platform::Text* view = _priceView.get()) {
        view->SetText(std::to_string(_price));
        view->node().SetActive(!_alreadyBought);
    }
    if (platform::Node* mark = _boughtMark.get()) mark->SetActive(_alreadyBought);
}

void PurchaseButton::TryBuyVariant() {
    platform::Log::Info("Try buy variant (Purchace button)");
    if (_alreadyBought) {
        _purchaseVariantChosen.Raise(NextPartIndex, this);
        return;
    }
    Wallet* wallet = Wallet::Instance();
    if (!wallet || !wallet->TrySpendCrystals(_price, _paidGrant)) {
        ShopRequests::OpenForCrystals(_price);
        return;
    }
    // Set before the events are raised, so a repeated click, even from inside a listener, takes
    // the free path above.
    _alreadyBought = true;
    ChoiceBought.Raise(NextPartIndex, _price);
    _purchaseVariantChosen.Raise(NextPartIndex, this);
}
