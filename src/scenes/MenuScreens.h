#pragma once

#include <vector>

namespace platform {
class CanvasGroup;
class Node;
}
namespace Velmora2::UI {
class DebugMenu;
class SettingsMenu;
}

// The controls of the screens of the menu layer, built under the screen's own node.
class MenuScreens {
public:
    MenuScreens() = delete;

    // Names of the built controls, for tests and screenshots.
    static constexpr const char* MusicSlider = "MusicSlider";
    static constexpr const char* EffectsSlider = "EffectsSlider";
    static constexpr const char* LanguageTogglePrefix = "Language_";  // + "RU", "EN", "ES"

    // Title, the two volume sliders with their labels, the three language toggles and the two
    // outside-page buttons; wires them to `menu`.
    static void BuildSettings(platform::Node& screen, Velmora2::UI::SettingsMenu& menu);
    // The developer layer as child "Debug" of `menusRoot`: a small open button at the top
    // centre and the debug menu (closed) with its panel of shortcuts.
    static Velmora2::UI::DebugMenu* BuildDebug(platform::Node& menusRoot);
    static constexpr const char* DebugNode = "Debug";
    // The in-game menu in the top-right corner of `parent`: the toggle "IngameMenuButton" and,
    // below it, "ShareButton", "SettingsButton" and "WardrobeButton". The share leaves these and
    // `hidden` out of its picture.
    static void BuildIngameMenu(platform::Node& parent, std::vector<platform::CanvasGroup*> hidden);
};
