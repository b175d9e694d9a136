#include "story/SkinChangerButton.h"

void SkinChangerButton::Init(const std::string& text, int index) {
    NextPartIndex = index;
    _skinIndex = index;
    VariantButton::Init(text);
    if (_previewToken != 0) return;
    TakeControls();
    if (platform::Button* button = Button.get()) {
        _previewButton = button;
        _previewToken = button->onClick.Add(*this, [this] { OnPreviewClicked(); });
    }
}

void SkinChangerButton::OnPreviewClicked() { SkinChosenToView.Raise(this); }

void SkinChangerButton::OnClickInSkinChangerPanel() { VariantChosen().Raise(_skinIndex, this); }

void SkinChangerButton::OnDisable() {
    if (platform::Button* button = _previewButton.get()) button->onClick.Remove(_previewToken);
    _previewToken = 0;
    _previewButton.Reset();
}
