/*
 * Splits an outfit option's click in two: a tap raises SkinChosenToView, and the choice itself is
 * raised through OnClickInSkinChangerPanel.
 */
#include "story/SkinChangerButton.h"

void SkinChangerButton::Init(const std::string& text, int index) {
    NextPartIndex = index;
    _skinIndex = index;
    VariantButton::Init(text);
    // A repeated Init changes the label and index but must not connect the tap twice.
    if (_previewClick.connected()) return;
    TakeControls();
    if (platform::Button* button = Button.get())
        _previewClick = button->onClick.Connect(this, &SkinChangerButton::OnPreviewClicked);
}

void SkinChangerButton::OnPreviewClicked() { SkinChosenToView.Raise(this); }

void SkinChangerButton::OnClickInSkinChangerPanel() { VariantChosen().Raise(_skinIndex, this); }

void SkinChangerButton::OnDisable() { _previewClick.Disconnect(); }
