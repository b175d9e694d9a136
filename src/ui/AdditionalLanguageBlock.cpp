/*
 * Keeps a picture of the current language in step with the settings and passes taps on the
 * language buttons to the settings menu. Taps are heard only while the block is enabled, whereas
 * the language event stays connected from Start to OnDestroy, so the picture is also updated while
 * the block is disabled.
 */
#include "ui/AdditionalLanguageBlock.h"

#include "platform/store/LocalizationTable.h"
#include "ui/SettingsMenu.h"

namespace Velmora2::UI {

void AdditionalLanguageBlock::Wire(std::vector<LanguageButton*> languageButtonsRUENES, SettingsMenu* settingMenu,
                                   platform::Image* languageImage) {
    _languageButtonsRUENES.assign(languageButtonsRUENES.begin(), languageButtonsRUENES.end());
    _settingMenu = settingMenu;
    _languageImage = languageImage;
}

void AdditionalLanguageBlock::OnEnable() {
    _clicks.clear();
    for (auto& button : _languageButtonsRUENES)
        if (LanguageButton* b = button.get())
            _clicks.push_back(b->Clicked.Connect(this, &AdditionalLanguageBlock::OnLanguageClicked));
}

void AdditionalLanguageBlock::OnDisable() { _clicks.clear(); }

void AdditionalLanguageBlock::Start() {
    _languageChanged = platform::LocalizationTable::languageChanged.Connect(this, &AdditionalLanguageBlock::Render);
    Render();
}

void AdditionalLanguageBlock::OnDestroy() { _languageChanged.Disconnect(); }

// The language's enum value is the position in the button list, so the order given to Wire
// matters: value 1 takes the second button's picture. A value past the end leaves the picture
// alone.
void AdditionalLanguageBlock::Render() {
    platform::Image* image = _languageImage.get();
    const auto index = static_cast<size_t>(SettingsMenu::CurrentLanguage());
    if (!image || index >= _languageButtonsRUENES.size()) return;
    if (const LanguageButton* button = _languageButtonsRUENES[index].get()) image->SetSprite(button->LanguageSprite());
}

void AdditionalLanguageBlock::OnLanguageClicked(ConstantKeys::Languages language,
                                                std::shared_ptr<platform::Texture> sprite) {
    if (SettingsMenu* menu = _settingMenu.get()) menu->ChangeLanguage(language);
    if (platform::Image* image = _languageImage.get()) image->SetSprite(std::move(sprite));
}

}  // namespace Velmora2::UI
