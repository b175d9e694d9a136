#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseButton.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"

namespace platform {
class Button;
class Image;
class Node;
class Text;
}  // namespace platform

namespace Velmora2::Castomization {
class SkinChanger;
class SkinData;
class SkinDataBase;
}  // namespace Velmora2::Castomization

namespace Velmora2::UI {

// The wardrobe's buy button: shows the price of the skin tried on while it still has one.
class PurchuaseSkinButton : public BaseButton {
public:
    platform::Event<> Clicked;
    void Wire(platform::AudioClipPtr clip, platform::Text* priceText);
    void ShowRender(int price);
    void Hide();

protected:
    void OnButtonClicked() override;

private:
    platform::AudioClipPtr _clip;
    platform::Ref<platform::Text> _priceText;
};

// Lays the wardrobe over the current scene.
class CustomizationButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

// Saves what is worn, then takes the wardrobe away.
class CloseCustomizationButton : public BaseButton {
public:
    void SetSkinChanger(Castomization::SkinChanger* skinChanger);

protected:
    void OnButtonClicked() override;

private:
    platform::Ref<Castomization::SkinChanger> _skinChanger;
};

}  // namespace Velmora2::UI

namespace Velmora2::Castomization {

// One outfit tile: its preview picture, or its name when it has none.
class SkinPresenter : public platform::Component {
public:
    platform::Event<const SkinData&> Clicked;
    void Wire(platform::Image* skinIcon, platform::Text* skinText);
    void Render(const SkinData& data);
    const SkinData* Data() const { return _skinData; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Ref<platform::Image> _skinIcon;
    platform::Ref<platform::Text> _skinText;
    platform::Ref<platform::Button> _selfButton;
    const SkinData* _skinData = nullptr;
    platform::ScopedConnection _click;
};

// The tiles of one category.
class SkinPanel : public platform::Component {
public:
    // Builds one tile under the container and returns it.
    using PresenterTemplate = std::function<SkinPresenter*(platform::Node& container)>;
    void Wire(PresenterTemplate skinPresenterTemplate, platform::Node* skinPresenterContainer);
    std::vector<SkinPresenter*> Init(const std::vector<const SkinData*>& skins);
    void Show();
    void Hide();

private:
    PresenterTemplate _skinPresenterTemplate;
    platform::Ref<platform::Node> _skinPresenterContainer;
};

// A category tab: larger and lit while selected.
class TabButton : public platform::Component {
public:
    platform::Event<TabButton*> Clicked;
    void Wire(platform::Button* button, platform::Image* image, std::shared_ptr<platform::Texture> selected,
              std::shared_ptr<platform::Texture> unselected);
    void SetSelected();
    void SetUnselected();
    bool IsSelected() const { return _selected; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Ref<platform::Button> _button;
    platform::Ref<platform::Image> _image;
    float _selectedScale = 1.4f;
    std::shared_ptr<platform::Texture> _selectedButtonSprite;
    std::shared_ptr<platform::Texture> _unselectedButtonSprite;
    bool _selected = false;
    platform::ScopedConnection _click;
};

// Shows the panel of the tab tapped.
class PanelSwitcher : public platform::Component {
public:
    // Before the node wakes.
    void Wire(std::vector<TabButton*> tabButtons, std::vector<SkinPanel*> skinPanels);
    void OnTabButtonClicked(TabButton* tab);
    SkinPanel* CurrentPanel() const { return _currentPanel.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::Ref<TabButton>> _tabButtons;
    std::vector<platform::Ref<SkinPanel>> _skinPanels;
    std::map<TabButton*, platform::Ref<SkinPanel>> _tabToPanelLinks;
    platform::Ref<SkinPanel> _currentPanel;
    platform::Ref<TabButton> _currentButton;
    std::vector<platform::ScopedConnection> _connections;
};

// The wardrobe's shop: a panel of tiles per category; a tap tries the skin on, the buy button
// pays a priced one with crystals.
class SkinShop : public platform::Component {
public:
    // Before the node wakes.
    void Wire(std::vector<std::string> skinKeys, const SkinDataBase* dataBase, SkinChanger* skinChanger,
              std::vector<SkinPanel*> skinPanels, UI::PurchuaseSkinButton* purchuaseSkinButton);
    void OnSkinPresenterClicked(const SkinData& skin);
    void OnPurchuaseSkinButtonClicked();
    const SkinData* CurrentSkin() const { return _currentSkinData; }
    const std::vector<SkinPresenter*>& Presenters() const { return _skinPresenters; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::string> _skinKeys;
    const SkinDataBase* _dataBase = nullptr;
    platform::Ref<SkinChanger> _skinChanger;
    std::vector<platform::Ref<SkinPanel>> _skinPanels;
    platform::Ref<UI::PurchuaseSkinButton> _purchuaseSkinButton;
    std::vector<SkinPresenter*> _skinPresenters;
    const SkinData* _currentSkinData = nullptr;
    std::vector<platform::ScopedConnection> _connections;
};

}  // namespace Velmora2::Castomization
