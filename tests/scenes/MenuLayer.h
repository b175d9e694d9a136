#pragma once
// The persistent menu layer, built by the persistent layer's own builder, for tests of the
// router and of the scene flow. Header-only so the tests of other folders can build it too.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "platform/ui/Image.h"
#include "scenes/PersistentLayer.h"
#include "ui/BookPanel.h"
#include "ui/BottomPanel.h"
#include "ui/MainMenu.h"
#include "ui/MainPanel.h"
#include "ui/MainUIRouter.h"
#include "ui/MorfedButton.h"
#include "ui/PopupsMenu.h"
#include "ui/SettingsMenu.h"
#include "ui/ShopMenu.h"
#include "ui/TopOverlayCanvas.h"

struct MenuLayer : PersistentLayer::Menus {
    using Screen = Velmora2::UI::MorfedButton::ButtonScreen;

    // The corner button's three icons, each its own picture.
    std::shared_ptr<platform::Texture> settingsSprite, homeSprite, backSprite;

    // Built in the active scene with no book on the home menu; the router takes the whole
    // layer into the persistent scene. The home menu starts on the carousel, every other
    // screen hidden; without `homeShown` every menu starts closed, as over a chapter.
    // `contentRoot` becomes the content root and receives the corner icons.
    static MenuLayer Build(const std::filesystem::path& contentRoot, bool homeShown = true) {
        WriteIcon(contentRoot, "UI/icon_settings.png", 200);
        WriteIcon(contentRoot, "UI/icon_home.png", 120);
        WriteIcon(contentRoot, "UI/icon_back.png", 40);
        platform::ContentRoot::Set(contentRoot);
        MenuLayer m;
        static_cast<PersistentLayer::Menus&>(m) =
            PersistentLayer::BuildMenus(*platform::Engine::Current().scenes().GetActiveScene(), nullptr, homeShown);
        m.settingsSprite = platform::Texture::Load("UI/icon_settings.png");
        m.homeSprite = platform::Texture::Load("UI/icon_home.png");
        m.backSprite = platform::Texture::Load("UI/icon_back.png");
        return m;
    }

    bool Shown(const platform::Component* c) const { return c->node().activeInHierarchy(); }
    float BottomHeight() const { return bottomPanel->node().rect().sizeDelta.y; }
    void ClickCorner() const { cornerButton->Click(); }

private:
    static void WriteIcon(const std::filesystem::path& root, const std::string& name, uint8_t shade) {
        std::filesystem::create_directories((root / name).parent_path());
        platform::PixelImage picture{4, 4, std::vector<uint8_t>(4 * 4 * 3, shade)};
        picture.SavePNG(root / name);
    }
};
