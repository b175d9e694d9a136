#pragma once
#include <string>

#include "platform/core/Event.h"
#include "story/VariantButton.h"

// An outfit option of an outfit choice unit. A tap only asks for a preview (SkinChosenToView);
// the choice is made by the outfit panel once the outfit is confirmed and paid for
// (OnClickInSkinChangerPanel), through this button's own VariantChosen.
//
// Wiring: as VariantButton.
class SkinChangerButton : public VariantButton {
public:
    ConstantKeys::RewardButtons Kind() const override { return ConstantKeys::RewardButtons::SkinChanger; }
    ChosenEvent& VariantChosen() override { return _skinVariantChosen; }

    // Sets the option and choice index and the label; a tap raises SkinChosenToView.
    void Init(const std::string& text, int index) override;
    using VariantButton::Init;

    // Called by the outfit panel after a successful payment.
    void OnClickInSkinChangerPanel();

    int SkinIndex() const { return _skinIndex; }

    platform::Event<SkinChangerButton*> SkinChosenToView;

protected:
    void OnDisable() override;

private:
    void OnPreviewClicked();

    int32_t _skinIndex = 0;
    ChosenEvent _skinVariantChosen;
    platform::ScopedConnection _previewClick;
};
