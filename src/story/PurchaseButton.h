#pragma once
#include <functional>
#include <string>

#include "platform/core/ContextEvent.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "story/VariantButton.h"

// A choice paid in crystals: a click spends the price and makes the choice, or, when the wallet
// cannot pay, opens the shop on its crystals tab and leaves the choice open. A choice already
// paid for shows as bought and is taken without a charge.
//
// Wiring: as VariantButton, plus SetPriceView (the price label; may be absent) and optionally
// SetBoughtMark (a node shown instead of the price once bought).
class PurchaseButton : public VariantButton {
public:
    ConstantKeys::RewardButtons Kind() const override { return ConstantKeys::RewardButtons::Purchase; }
    ChosenEvent& VariantChosen() override { return _purchaseVariantChosen; }

    void Init(const std::string& text, int nextPartIndex) override;
    using VariantButton::Init;
    void SetPrice(int price);
    int Price() const { return _price; }
    // Runs with the payment, so both are committed together (remembering the paid choice).
    void SetPaidGrant(std::function<void()> grant) { _paidGrant = std::move(grant); }
    void SetAlreadyBought(bool bought);
    bool AlreadyBought() const { return _alreadyBought; }
    void TryBuyVariant();

    // Every choice bought (its index and price), for the transcript.
    struct ChoiceBoughtTag;
    static inline platform::ContextEvent<ChoiceBoughtTag, int, int> ChoiceBought{};

    void SetPriceView(platform::Text* view) { _priceView = view; }
    void SetBoughtMark(platform::Node* mark) { _boughtMark = mark; }

private:
    void Render();

    int _price = 0;
    platform::Ref<platform::Text> _priceView;
    platform::Ref<platform::Node> _boughtMark;
    ChosenEvent _purchaseVariantChosen;
    std::function<void()> _paidGrant;
    bool _alreadyBought = false;
};
