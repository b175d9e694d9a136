/*
 * Confirms one outfit option: Init puts up the priced or the free confirmation and the back
 * button, and a tap then leads through OnClick to the payment, to the option's own button and to
 * Hide. The option is held in _button and read at the tap, so InitSkinChangerButton has to name
 * the current one before the player confirms. A payment that fails leaves the panel as it was.
 */
#include "story/SkinChangerPanel.h"

#include "economy/ShopRequests.h"
#include "economy/Wallet.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"

using platform::LocalizationTable;

void SkinChangerPanel::Wire(PurchaseButton* purchase, PurchaseButton* emptyPurchase, VariantButton* back) {
    _purchase_btn = purchase;
    _empty_purchase_btn = emptyPurchase;
    _back_btn = back;
}

void SkinChangerPanel::InitSkinChangerButton(SkinChangerButton* button) { _button = button; }

// Goes by activeInHierarchy, so a confirmation under a hidden parent does not count as shown.
PurchaseButton* SkinChangerPanel::ShownConfirmation() const {
    for (PurchaseButton* b : {_purchase_btn.get(), _empty_purchase_btn.get()})
        if (b && b->node().activeInHierarchy()) return b;
    return nullptr;
}

void SkinChangerPanel::Init(int price, int nextPartIndex, const std::string& firebaseKey) {
    // A price below 1 takes the free confirmation: 0 gets the approve text, 1 the purchase text.
    PurchaseButton* button = price < 1 ? _empty_purchase_btn.get() : _purchase_btn.get();
    // One confirmation at a time: the other one may still be up from an earlier option.
    if (PurchaseButton* other = price < 1 ? _purchase_btn.get() : _empty_purchase_btn.get())
        other->node().SetActive(false);
    if (button) {
        button->node().SetActive(true);
        button->Init(LocalizationTable::Localize(price < 1 ? _approveTextKey : _purchaseTextKey), nextPartIndex);
        button->SetPrice(price);
        // The same button serves one option after another; a listener left from an earlier option
        // would charge its price as well.
        button->RemoveAllListeners();
        button->AddListener([this, price] { OnClick(price); });
    } else {
        platform::Log::Error("SkinChangerPanel on \"" + node().name() + "\" has no confirmation button");
    }
    platform::Log::Info("key = " + firebaseKey);
    if (button && !firebaseKey.empty()) button->AddFirebaseAnalyticsKey(firebaseKey);
    if (VariantButton* back = _back_btn.get()) {
        back->node().SetActive(true);
        back->RemoveAllListeners();
        back->Init(LocalizationTable::Localize(_backTextKey));
        back->AddListener([this] { Hide(); });
    }
}

void SkinChangerPanel::OnClick(int price) {
    Wallet* wallet = Wallet::Instance();
    // A free option passes through here too, with price 0. A missing wallet is handled like a
    // short balance.
    if (!wallet || !wallet->TrySpendCrystals(price)) {
        ShopRequests::OpenForCrystals(price);
        return;
    }
    platform::Log::Info("On click (SkinChangerPanel)");
    if (price > 0) OutfitBought.Raise(price);
    if (SkinChangerButton* button = _button.get()) button->OnClickInSkinChangerPanel();
    Hide();
}

void SkinChangerPanel::Hide() {
    if (PurchaseButton* b = _purchase_btn.get()) b->node().SetActive(false);
    if (PurchaseButton* b = _empty_purchase_btn.get()) b->node().SetActive(false);
    if (VariantButton* b = _back_btn.get()) b->node().SetActive(false);
    node().SetActive(false);
}

void SkinChangerPanel::CheckWiring(WiringReport& report) const {
    report.Need(*this, _purchase_btn.Exists(), "purchase confirmation button");
    report.Need(*this, _empty_purchase_btn.Exists(), "free confirmation button");
}
