/*
 * Turns a back press into one pass down a fixed list of scene lookups, where the first branch that
 * returns ends the pass. The order of the checks is their priority, so moving one changes which
 * screen closes first. No state is kept here between presses: each pass looks the objects up
 * afresh.
 */
#include "scenes/BackNavigator.h"

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/Input.h"
#include "ui/BookPanel.h"
#include "ui/DebugMenu.h"
#include "ui/HistoryPanel.h"
#include "ui/IngameMenu.h"
#include "ui/MorfedButton.h"
#include "ui/Popup.h"
#include "ui/PopupsMenu.h"
#include "ui/SettingsMenu.h"
#include "ui/SkinShop.h"
#include "ui/ShopMenu.h"

namespace {

// False means nothing was clicked, which lets a caller try its next candidate.
bool Press(platform::Button* button) {
    if (!button || !button->interactable() || !button->node().activeInHierarchy()) return false;
    button->Click();
    return true;
}

bool PressCorner() {
    auto* corner = platform::FindObjectOfType<Velmora2::UI::MorfedButton>();
    return corner && Press(corner->GetComponent<platform::Button>());
}

// The popup on top: its last shown child, dismissed as its ✕ would (a popup of the menu layer),
// else closed through its first button that takes a tap.
bool ClosePopup() {
    auto* popups = platform::FindObjectOfType<Velmora2::UI::PopupsMenu>();
    if (!popups) return false;
    platform::Node& node = popups->node();
    for (int i = node.childCount() - 1; i >= 0; --i) {
        platform::Node* popup = node.child(i);
        // A popup already being destroyed can still be a child here; skipping it lets the press
        // reach the one beneath.
        if (!popup->activeSelf() || popup->IsDestroying()) continue;
        if (auto* menuPopup = popup->GetComponent<Velmora2::UI::Popup>()) {
            menuPopup->Dismiss();
            return true;
        }
        // When no button takes the press, the search moves to the child below: with three
        // children, the last hidden and the middle without a usable button, child 0 is tried.
        for (platform::Button* button : popup->GetComponentsInChildren<platform::Button>())
            if (Press(button)) return true;
    }
    return false;
}

}  // namespace

bool BackNavigator::GoBack() {
    if (auto* debug = Velmora2::UI::DebugMenu::FindLoaded(); debug && debug->node().activeInHierarchy()) {
        debug->Close();
        return true;
    }
    if (ClosePopup()) return true;
    if (auto* history = platform::FindObjectOfType<HistoryPanel>(); history && history->IsOpen()) {
        history->Close();
        return true;
    }
    if (auto* preview = platform::FindObjectOfType<PreviewMode>(); preview && preview->IsPreview()) {
        preview->OnBackButtonClicked();
        return true;
    }
    const bool shopOrSettings = platform::FindObjectOfType<Velmora2::UI::ShopMenu>() ||
                                platform::FindObjectOfType<Velmora2::UI::SettingsMenu>();
    // Returns even when the press fails, so the screens checked below are left alone.
    if (shopOrSettings) return PressCorner();
    if (auto* close = platform::FindObjectOfType<Velmora2::UI::CloseCustomizationButton>())
        return Press(close->GetComponent<platform::Button>());
    // In a chapter: the in-game menu's toggle opens it, and closes it again.
    if (auto* ingame = platform::FindObjectOfType<OpenIngameAdditionalMenuButton>())
        if (Press(ingame->GetComponent<platform::Button>())) return true;
    // Reached also when the in-game toggle exists but refused the press, since that branch returns
    // only on success.
    if (platform::FindObjectOfType<Velmora2::UI::BookPanel>()) return PressCorner();
    return false;
}

void BackNavigator::Update() {
    if (platform::Input::GetKeyDown(platform::Key::Back)) GoBack();
}
