#pragma once
#include "books/OpenedShopTab.h"

namespace platform {
class Component;
}

// The persistent menu layer as the folders below the menus reach it, since they cannot include
// the menus: the scene flow closes it before a chapter loads and reopens it at home or over the
// finished chapter; the shop opening is there for the story's paid choices. The menu router
// implements it and registers itself when it wakes.
class IMenuLayer {
public:
    virtual ~IMenuLayer() = default;

    virtual void CloseAllMenus() = 0;
    virtual void OpenHome() = 0;
    virtual void OpenFinishedChapter(int chapterCrystalsReward) = 0;
    virtual void OpenShopMenu(Velmora2::UI::OpenedShopTab openedShopTab, bool isOverrideMorfedButton) = 0;

    // The registered layer while its component lives, else the first active one in the loaded
    // scenes; nothing (with an error logged) when there is none anywhere.
    static IMenuLayer* Instance();

protected:
    // `owner` is the component that implements this interface (the menu router itself).
    static void Register(platform::Component& owner);

};
