/*
 * Runs the wardrobe: outfit tiles, category tabs, and the buttons that open, close and buy.
 * SkinShop::Awake sorts the database's skins by key into the panels, which build the tiles; a
 * tile's click comes back to SkinShop, which hands the skin to SkinChanger and shows or hides the
 * buy button by its price. The skin last tapped is the one a buy click pays for. PanelSwitcher
 * works apart from this and only decides which panel is visible. Skins are passed by address, so
 * the database must outlive the tiles.
 */
#include "ui/SkinShop.h"

#include <algorithm>
#include <filesystem>

#include "books/SceneManagement.h"
#include "content/SkinData.h"
#include "content/SkinDataBase.h"
#include "customization/SkinChanger.h"
#include "customization/SkinDataExtention.h"
#include "economy/ShopRequests.h"
#include "economy/Wallet.h"
#include "foundation/Singleton.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/store/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stage/SoundPlayer.h"

namespace Velmora2::UI {

void PurchuaseSkinButton::Wire(platform::AudioClipPtr clip, platform::Text* priceText) {
    _clip = std::move(clip);
    _priceText = priceText;
}

void PurchuaseSkinButton::ShowRender(int price) {
    // The price is written before the node is activated, so the button appears with the new figure
    // already in it.
    if (platform::Text* text = _priceText.get()) text->SetText(std::to_string(price));
    node().SetActive(true);
}

void PurchuaseSkinButton::Hide() { node().SetActive(false); }

void PurchuaseSkinButton::OnButtonClicked() {
    // The sound is optional: without a clip or a SoundPlayer the click is still raised.
    if (_clip)
        if (SoundPlayer* player = Singleton<SoundPlayer>::Instance()) player->Play(_clip);
    Clicked.Raise();
}

void CustomizationButton::OnButtonClicked() {
    if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadCustomizationAdditive();
}

void CloseCustomizationButton::SetSkinChanger(Castomization::SkinChanger* skinChanger) { _skinChanger = skinChanger; }

void CloseCustomizationButton::OnButtonClicked() {
    // Saves first, because the next step takes the wardrobe away; a missing changer skips the
    // save, but the wardrobe still closes.
    if (Castomization::SkinChanger* changer = _skinChanger.get()) changer->SaveSkins();
    if (SceneManagement* flow = SceneManagement::Instance()) flow->UnloadCustomization();
}

}  // namespace Velmora2::UI

namespace Velmora2::Castomization {

void SkinPresenter::Wire(platform::Image* skinIcon, platform::Text* skinText) {
    _skinIcon = skinIcon;
    _skinText = skinText;
}

void SkinPresenter::Render(const SkinData& data) {
    _skinData = &data;
    std::shared_ptr<platform::Texture> preview;
    // The file is looked for before loading, so an empty, unresolved or missing path leaves
    // preview null and the tile falls back to the skin's name.
    if (!data.Preview().empty())
        if (auto path = platform::Resources::Resolve(data.Preview()); path && std::filesystem::exists(*path))
            preview = platform::Texture::Load(data.Preview());
    platform::Image* icon = _skinIcon.get();
    platform::Text* text = _skinText.get();
    if (preview) {
        if (icon) {
            icon->SetSprite(preview);
            icon->SetColor(platform::Color::White());
        }
        if (text) text->node().SetActive(false);
    } else {
        platform::Log::Warning(data.Name() + " doesnt contain preview sprite");
        if (text) text->SetText(data.Name());
    }
}

// The button is looked up on the tile's own node; without one the tile shows its skin but raises
// no clicks.
void SkinPresenter::Awake() { _selfButton = GetComponent<platform::Button>(); }

void SkinPresenter::OnEnable() {
    if (platform::Button* button = _selfButton.get())
        _click = button->onClick.Connect(*this, [this] {
            if (_skinData) Clicked.Raise(*_skinData);
        });
}

void SkinPresenter::OnDisable() { _click.Disconnect(); }

void SkinPanel::Wire(PresenterTemplate skinPresenterTemplate, platform::Node* skinPresenterContainer) {
    _skinPresenterTemplate = std::move(skinPresenterTemplate);
    _skinPresenterContainer = skinPresenterContainer;
}

// Returns only the tiles really built: a null from the template is skipped, so the list can be
// shorter than skins, and it is empty when the container or the template is missing.
std::vector<SkinPresenter*> SkinPanel::Init(const std::vector<const SkinData*>& skins) {
    std::vector<SkinPresenter*> tiles;
    platform::Node* container = _skinPresenterContainer.get();
    if (!container || !_skinPresenterTemplate) return tiles;
    for (const SkinData* skin : skins)
        if (SkinPresenter* tile = _skinPresenterTemplate(*container)) {
            tile->Render(*skin);
            tiles.push_back(tile);
        }
    return tiles;
}

void SkinPanel::Show() { node().SetActive(true); }
void SkinPanel::Hide() { node().SetActive(false); }

void TabButton::Wire(platform::Button* button, platform::Image* image, std::shared_ptr<platform::Texture> selected,
                     std::shared_ptr<platform::Texture> unselected) {
    _button = button;
    _image = image;
    _selectedButtonSprite = std::move(selected);
    _unselectedButtonSprite = std::move(unselected);
}

void TabButton::SetSelected() {
    _selected = true;
    node().localScale = {_selectedScale, _selectedScale};
    if (platform::Image* image = _image.get()) image->SetSprite(_selectedButtonSprite);
}

void TabButton::SetUnselected() {
    _selected = false;
    node().localScale = {1, 1};
    if (platform::Image* image = _image.get()) image->SetSprite(_unselectedButtonSprite);
}

void TabButton::OnEnable() {
    if (platform::Button* button = _button.get())
        _click = button->onClick.Connect(*this, [this] { Clicked.Raise(this); });
}

void TabButton::OnDisable() { _click.Disconnect(); }

void PanelSwitcher::Wire(std::vector<TabButton*> tabButtons, std::vector<SkinPanel*> skinPanels) {
    _tabButtons.assign(tabButtons.begin(), tabButtons.end());
    _skinPanels.assign(skinPanels.begin(), skinPanels.end());
}

// Pairs tab i with panel i, closes the pairs, then opens the first. With 3 tabs and 2 panels an
// error is logged, two pairs are linked and the third tab is left out, so its taps are not
// listened to.
void PanelSwitcher::Awake() {
    if (_skinPanels.size() != _tabButtons.size())
        platform::Log::Error(node().name() + " panels and tab buttons count doesnt match.");
    const size_t pairs = std::min(_skinPanels.size(), _tabButtons.size());
    for (size_t i = 0; i < pairs; ++i) {
        TabButton* tab = _tabButtons[i].get();
        SkinPanel* panel = _skinPanels[i].get();
        if (!tab || !panel) continue;
        tab->SetUnselected();
        panel->Hide();
        _tabToPanelLinks[tab] = panel;
    }
    if (pairs == 0) return;
    _currentButton = _tabButtons[0];
    _currentPanel = _skinPanels[0];
    if (TabButton* tab = _currentButton.get()) tab->SetSelected();
    if (SkinPanel* panel = _currentPanel.get()) panel->Show();
}

void PanelSwitcher::OnEnable() {
    _connections.clear();
    // Awake must have filled the links by now, since only linked tabs are connected.
    for (auto& [tab, panel] : _tabToPanelLinks)
        _connections.push_back(tab->Clicked.Connect(this, &PanelSwitcher::OnTabButtonClicked));
}

void PanelSwitcher::OnDisable() { _connections.clear(); }

void PanelSwitcher::OnTabButtonClicked(TabButton* tab) {
    auto link = _tabToPanelLinks.find(tab);
    if (link == _tabToPanelLinks.end()) return;
    // The old pair is closed before the new one is opened; in this order a tap on the tab already
    // open still ends with it selected and its panel shown.
    if (TabButton* current = _currentButton.get()) current->SetUnselected();
    if (SkinPanel* current = _currentPanel.get()) current->Hide();
    _currentButton = tab;
    _currentPanel = link->second;
    tab->SetSelected();
    if (SkinPanel* panel = _currentPanel.get()) panel->Show();
}

void SkinShop::Wire(std::vector<std::string> skinKeys, const SkinDataBase* dataBase, SkinChanger* skinChanger,
                    std::vector<SkinPanel*> skinPanels, UI::PurchuaseSkinButton* purchuaseSkinButton) {
    _skinKeys = std::move(skinKeys);
    _dataBase = dataBase;
    _skinChanger = skinChanger;
    _skinPanels.assign(skinPanels.begin(), skinPanels.end());
    _purchuaseSkinButton = purchuaseSkinButton;
}

void SkinShop::Awake() {
    if (UI::PurchuaseSkinButton* buy = _purchuaseSkinButton.get())
        _connections.push_back(buy->Clicked.Connect(this, &SkinShop::OnPurchuaseSkinButtonClicked));
    if (!_dataBase) return;
    // Key i fills panel i, up to the end of the shorter list: with 4 keys and 3 panels the fourth
    // key gets no tiles. A skin whose key is not listed appears in no panel.
    for (size_t i = 0; i < _skinKeys.size() && i < _skinPanels.size(); ++i) {
        std::vector<const SkinData*> skins;
        for (const SkinData& skin : _dataBase->Data())
            if (SkinDataExtention::GetSkinKey(skin) == _skinKeys[i]) skins.push_back(&skin);
        SkinPanel* panel = _skinPanels[i].get();
        if (!panel) continue;
        for (SkinPresenter* tile : panel->Init(skins)) {
            _skinPresenters.push_back(tile);
            _connections.push_back(tile->Clicked.Connect(this, &SkinShop::OnSkinPresenterClicked));
        }
    }
}

void SkinShop::OnDestroy() { _connections.clear(); }

void SkinShop::OnSkinPresenterClicked(const SkinData& skin) {
    _currentSkinData = &skin;
    if (SkinChanger* changer = _skinChanger.get()) changer->SelectSkin(skin);
    UI::PurchuaseSkinButton* buy = _purchuaseSkinButton.get();
    if (!buy) return;
    // A price of 0 or less leaves nothing to pay, so the buy button goes; a price of 50 shows it
    // reading "50".
    if (skin.Price() <= 0)
        buy->Hide();
    else
        buy->ShowRender(skin.Price());
}

void SkinShop::OnPurchuaseSkinButtonClicked() {
    const SkinData* skin = _currentSkinData;
    if (!skin) return;
    Wallet* wallet = Wallet::Instance();
    // A failed payment, or no wallet, asks for the crystal shop with the price and keeps the skin
    // current, so buy can be tapped again afterwards.
    if (!wallet || !wallet->TrySpendCrystals(skin->Price())) {
        ShopRequests::OpenForCrystals(skin->Price());
        return;
    }
    platform::Log::Info("BuySkin " + skin->Name());
    // Zero marks the skin as paid for: the next tap on its tile finds no price and hides the buy
    // button.
    skin->Price(0);
    if (UI::PurchuaseSkinButton* buy = _purchuaseSkinButton.get()) buy->Hide();
    // A further buy click now ends at the null check until another tile is tapped.
    _currentSkinData = nullptr;
}

}  // namespace Velmora2::Castomization
