#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseButton.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace Velmora2::UI {

class SettingsMenu;

// A button naming one language; a tap reports the language and its picture.
// Wiring: a Button on the same node, Wire(language, picture) before the node wakes.
class LanguageButton : public BaseButton {
public:
    platform::Event<ConstantKeys::Languages, std::shared_ptr<platform::Texture>> Clicked;

    void Wire(ConstantKeys::Languages language, std::shared_ptr<platform::Texture> languageSprite) {
        _language = language;
        _languageSprite = std::move(languageSprite);
    }
    ConstantKeys::Languages Language() const { return _language; }
    const std::shared_ptr<platform::Texture>& LanguageSprite() const { return _languageSprite; }

protected:
    void OnButtonClicked() override { Clicked.Raise(_language, _languageSprite); }

private:
    ConstantKeys::Languages _language = ConstantKeys::Languages::RU;
    std::shared_ptr<platform::Texture> _languageSprite;
};

// One button per language and the current language's picture, beside the settings' toggles: a
// tap changes the language through the settings menu, and the picture follows every change of
// language, wherever it was made.
// Wiring (before the node wakes): Wire(buttons in the order RU, EN, ES, menu, image).
class AdditionalLanguageBlock : public platform::Component {
public:
    void Wire(std::vector<LanguageButton*> languageButtonsRUENES, SettingsMenu* settingMenu,
              platform::Image* languageImage);
    // The picture of the current language.
    void Render();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLanguageClicked(ConstantKeys::Languages language, std::shared_ptr<platform::Texture> sprite);

    std::vector<platform::Ref<LanguageButton>> _languageButtonsRUENES;
    platform::Ref<SettingsMenu> _settingMenu;
    platform::Ref<platform::Image> _languageImage;
    std::vector<platform::ScopedConnection> _clicks;
    platform::ScopedConnection _languageChanged;
};

}  // namespace Velmora2::UI
