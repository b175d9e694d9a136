#pragma once
#include <string>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Object.h"

class PurchaseButton;
class SkinChangerButton;
class VariantButton;

// The confirmation of an outfit option tried on in the story: the priced or the free
// confirmation and a back button. Confirming pays the price (or opens the shop on its crystals
// tab and stays open) and then makes the option the choice.
// Wiring (before the node wakes): Wire(priced confirmation, free confirmation, back); the node
// is inactive until an option is shown.
class SkinChangerPanel : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    static constexpr const char* _purchaseTextKey = "UI_102";
    static constexpr const char* _backTextKey = "UI_101";
    static constexpr const char* _approveTextKey = "UI_100";

    void Wire(PurchaseButton* purchase, PurchaseButton* emptyPurchase, VariantButton* back);
    void Init(int price, int nextPartIndex, const std::string& firebaseKey);
    void InitSkinChangerButton(SkinChangerButton* button);
    void PrepareButton(PurchaseButton*, int, const std::string&) {}
    void Hide();

    // Every outfit bought here (its price), for the transcript.
    struct OutfitBoughtTag;
    static inline platform::ContextEvent<OutfitBoughtTag, int> OutfitBought{};
    PurchaseButton* ShownConfirmation() const;
    VariantButton* BackButton() const { return _back_btn.get(); }

private:
    void OnClick(int price);

    platform::Ref<PurchaseButton> _purchase_btn;
    platform::Ref<PurchaseButton> _empty_purchase_btn;
    platform::Ref<VariantButton> _back_btn;
    platform::Ref<SkinChangerButton> _button;
};
