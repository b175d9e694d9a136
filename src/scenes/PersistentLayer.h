#pragma once
#include <memory>

namespace platform {
class Button;
class Image;
class Node;
class Scene;
}  // namespace platform
namespace Velmora2::UI {
class BookPanel;
class BottomPanel;
class DebugMenu;
class ToastView;
class MainMenu;
class MainPanel;
class MainUIRouter;
class MorfedButton;
class PopupsMenu;
class SettingsMenu;
class ShopMenu;
class TopOverlayCanvas;
}  // namespace Velmora2::UI
class BookCatalogue;
class Fader;
class GameContent;
class SceneManagement;
class Wallet;

// The objects that live for the whole run, made by whichever scene comes first: the fader's
// cover, the scene flow with its loading panel, the menu layer under its router, analytics,
// the shared interface block, the localization loader and the screen-shape probe. They are
// built as roots of that scene and move to the persistent scene as they wake, so a later
// scene finds them in place and builds none of its own.
class PersistentLayer {
public:
    PersistentLayer() = delete;

    static constexpr const char* SceneFlowNode = "SceneManagement";

    // Builds the layer into `scene` unless the running engine already has one. The home menu
    // starts open when `homeShown`, else every menu starts closed (a run begun in a chapter).
    static void Ensure(platform::Scene& scene, const std::shared_ptr<GameContent>& content, bool homeShown);
    // Whether the running engine's persistent scene holds the layer.
    static bool Exists();

    // The parts of the menu layer that others wire to or look at.
    struct Menus {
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
        platform::Image* cornerIcon = nullptr;  // the corner button's own image
        platform::Node* defaultLayout = nullptr;
        platform::Node* finishedLayout = nullptr;
        platform::Node* chapterFinishPopup = nullptr;
        platform::Node* rewardedPopup = nullptr;
        Velmora2::UI::DebugMenu* debug = nullptr;  // only when the run shows the developer menu
        Velmora2::UI::ToastView* toast = nullptr;
    };
    // The menu layer alone, as the root "Menus" of `scene`, with an entry on the home menu for
    // each book of `books` (none when null). The root moves to the persistent scene as it wakes.
    static Menus BuildMenus(platform::Scene& scene, const BookCatalogue* books, bool homeShown);
    // The scene flow alone, as the root SceneFlowNode of `scene`, with its loading panel (child
    // "LoadingPanel": pictures "LoadingImage" and "BookLabel", bar "Progress").
    static SceneManagement* BuildSceneFlow(platform::Scene& scene);
    // The ads and the wallet with its ticket-recovery timer, as the roots "Ads" and "Wallet".
    static Wallet* BuildEconomy(platform::Scene& scene);

private:
    static Fader* BuildFader(platform::Scene& scene);
    static void BuildServices(platform::Scene& scene);
};
