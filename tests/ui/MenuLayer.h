/*
 * Builds a small tree of menu nodes with real UI components on them and hands back a struct of
 * pointers into it, so a test can drive the router and look at what is visible. Build creates the
 * nodes first, then wires each component to the ones it works with, and wires the router last,
 * once the components it coordinates exist. The struct does not own the nodes: its raw pointers
 * are good only while the tree lives, and a copy of the struct points at the same nodes.
 */
#pragma once
// The persistent menu layer as the scene builder lays it out, for tests of the router and of
// the scene flow. Header-only so the tests of other folders can build it too.
#include <memory>

#include "localization/SettingsMenu.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "ui/BookPanel.h"
#include "ui/BottomPanel.h"
#include "ui/MainMenu.h"
#include "ui/MainPanel.h"
#include "ui/MainUIRouter.h"
#include "ui/MorfedButton.h"
#include "ui/PopupsMenu.h"
#include "ui/ShopMenu.h"
#include "ui/TopOverlayCanvas.h"

// Apart from the three textures, which it shares, the members are plain pointers that stay null
// until Build fills them, so a default-constructed MenuLayer must not be used with the helpers
// below.
struct MenuLayer {
    using Screen = Velmora2::UI::MorfedButton::ButtonScreen;

    platform::Node* root = nullptr;
    Velmora2::UI::MainUIRouter* router = nullptr;
    Velmora2::UI::MainMenu* mainMenu = nullptr;
    Velmora2::UI::MainPanel* mainPanel = nullptr;
    Velmora2::UI::BookPanel* bookPanel = nullptr;
    Velmora2::UI::BottomPanel* bottomPanel = nullptr;
    Velmora2::UI::ShopMenu* shop = nullptr;
    Velmora2::UI::SettingsMenu* settings = nullptr;
    Velmora2::UI::PopupsMenu* popups = nullptr;
    Velmora2::UI::TopOverlayCanvas* overlay = nullptr;
    Velmora2::UI::MorfedButton* corner = nullptr;
    platform::Button* cornerButton = nullptr;
    platform::Image* cornerIcon = nullptr;
    platform::Node* defaultLayout = nullptr;
    platform::Node* finishedLayout = nullptr;
    platform::Node* chapterFinishPopup = nullptr;
    platform::Node* rewardedPopup = nullptr;
    std::shared_ptr<platform::Texture> settingsSprite, homeSprite, backSprite;

    // Built in the active scene; the router takes the whole layer into the persistent scene.
    // The home menu starts on the carousel, every other screen hidden.
    static MenuLayer Build() {
        using namespace Velmora2::UI;
        MenuLayer m;
        const uint8_t pixel[4] = {255, 255, 255, 255};
        // The three textures hold the same white pixel, so a test can tell them apart only by
        // object or name, not by what they look like.
        m.settingsSprite = platform::Texture::FromPixels(1, 1, pixel, "settings");
        m.homeSprite = platform::Texture::FromPixels(1, 1, pixel, "home");
        m.backSprite = platform::Texture::FromPixels(1, 1, pixel, "back");
        // The callback writes into the local m by reference, which works because it has to finish
        // before Build returns. m.root itself is assigned only after Instantiate returns, so
        // inside the callback use the root parameter instead.
        m.root = platform::Instantiate(
            [&m](platform::Node& root) {
                m.router = root.AddComponent<MainUIRouter>();
                platform::Node* home = root.CreateChild("MainMenu");
                m.mainMenu = home->AddComponent<MainMenu>();
                m.mainPanel = home->CreateChild("MainPanel")->AddComponent<MainPanel>();
                platform::Node* book = home->CreateChild("BookPanel");
                m.bookPanel = book->AddComponent<BookPanel>();
                book->SetActive(false);
                platform::Node* bottom = home->CreateChild("BottomPanel");
                // Both anchors sit at y = 1 and span x from 0 to 1, so the panel takes its width
                // from the parent while its height comes from sizeDelta.y alone. BottomHeight
                // relies on this.
                bottom->rect().anchorMin = {0, 1};
                bottom->rect().anchorMax = {1, 1};
                m.bottomPanel = bottom->AddComponent<BottomPanel>();
                m.defaultLayout = bottom->CreateChild("Default");
                m.finishedLayout = bottom->CreateChild("Finished");
                m.bottomPanel->SetBookPanel(m.bookPanel);
                m.bottomPanel->SetLayouts(m.defaultLayout, m.finishedLayout);
                m.mainMenu->Wire(m.mainPanel, m.bookPanel, m.bottomPanel);

                platform::Node* shop = root.CreateChild("Shop");
                m.shop = shop->AddComponent<ShopMenu>();
                shop->SetActive(false);
                platform::Node* settings = root.CreateChild("Settings");
                m.settings = settings->AddComponent<SettingsMenu>();
                settings->SetActive(false);

                platform::Node* popups = root.CreateChild("Popups");
                m.popups = popups->AddComponent<PopupsMenu>();
                m.chapterFinishPopup = popups->CreateChild("ChapterFinishPopup");
                m.rewardedPopup = popups->CreateChild("RewardedPopup");
                m.chapterFinishPopup->SetActive(false);
                m.rewardedPopup->SetActive(false);
                m.popups->SetChapterFinishPopup(m.chapterFinishPopup);
                m.popups->SetRewardedPopup(m.rewardedPopup);
                // The container and the two popups under it are switched off separately, so a
                // popup becomes visible only when its own node and this one are both active.
                popups->SetActive(false);

                platform::Node* overlay = root.CreateChild("TopOverlay");
                m.overlay = overlay->AddComponent<TopOverlayCanvas>();
                platform::Node* corner = overlay->CreateChild("CornerButton");
                m.cornerButton = corner->AddComponent<platform::Button>();
                m.cornerIcon = corner->AddComponent<platform::Image>();
                m.corner = corner->AddComponent<MorfedButton>();
                m.corner->WireScreens(m.mainPanel, m.bookPanel, m.shop, m.settings);
                m.corner->SetSprites(m.settingsSprite, m.homeSprite, m.backSprite);

                m.router->WireScreens(m.mainMenu, m.shop, m.settings, m.overlay, m.popups, m.corner);
            },
            nullptr, "MenuLayer");
        return m;
    }

    // Looks at the whole parent chain: the main panel, for example, counts as not shown when the
    // home menu above it is inactive, even if its own node is still on.
    bool Shown(const platform::Component* c) const { return c->node().activeInHierarchy(); }
    float BottomHeight() const { return bottomPanel->node().rect().sizeDelta.y; }
    void ClickCorner() const { cornerButton->Click(); }
};
