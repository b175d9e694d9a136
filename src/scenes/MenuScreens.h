#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {
class CanvasGroup;
class Node;
}
namespace Velmora2::UI {
class DebugMenu;
class SettingsMenu;
class ShopMenu;
}

// The controls of the screens of the menu layer, built under the screen's own node.
class SceneManagement;
class Timer;
class Wallet;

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
    // The settings' second page, on the reader's comforts: "ReadingButton" at the bottom of
    // the settings opens "ComfortPage" over them (its rows "ResumeAtLine", "History",
    // "AutoAndSkip", "TapCue" with a check box each, "TextSpeed" and "TextSize" with a choice
    // each "Choice_0"...), whose "Done" button closes it again; wires them to `menu`.
    static void BuildComfortPage(platform::Node& screen, Velmora2::UI::SettingsMenu& menu);
    static constexpr const char* ReadingButton = "ReadingButton";
    static constexpr const char* ComfortPage = "ComfortPage";
    // The shop's title, its two tab buttons ("CrystalsTab", "TicketsTab") and their contents
    // ("CrystalsContent": the balance and the daily video crystals; "TicketsContent": the
    // balance and the time to the next free ticket on `recovery`); wires them to `menu`.
    static void BuildShop(platform::Node& screen, Velmora2::UI::ShopMenu& menu, Timer* recovery);
    static constexpr const char* CrystalsTab = "CrystalsTab";
    static constexpr const char* TicketsTab = "TicketsTab";
    static constexpr const char* CrystalsContent = "CrystalsContent";
    static constexpr const char* TicketsContent = "TicketsContent";
    // The crystal and ticket counters with the countdown to the next ticket on `recovery` (the
    // wallet's; none shows without it), in one row as
    // child "WalletView" of `parent`, its top-left corner at `corner` (reference pixels); a tap
    // on a counter opens the shop on that currency's tab.
    static platform::Node* BuildWalletRow(platform::Node& parent, platform::Vec2 corner, Timer* recovery);
    // The developer layer as child "Debug" of `menusRoot`: a small open button at the top
    // centre and the debug menu (closed) with its panel of shortcuts.
    // The wallet and scene flow are handed to its buttons (none: they find the run's own).
    static Velmora2::UI::DebugMenu* BuildDebug(platform::Node& menusRoot, Wallet* wallet = nullptr,
                                              SceneManagement* flow = nullptr);
    static constexpr const char* DebugNode = "Debug";
    // The in-game menu in the top-right corner of `parent`: the toggle "IngameMenuButton" and,
    // below it, "ShareButton", "SettingsButton" and "WardrobeButton". The share leaves these and
    // `hidden` out of its picture.
    static void BuildIngameMenu(platform::Node& parent, std::vector<platform::CanvasGroup*> hidden);
};
