#include "ui/PopupsMenu.h"

#include <string>

#include "platform/core/Log.h"

namespace Velmora2::UI {

void PopupsMenu::ShowOnly(platform::Node* popup, const char* what) {
    for (platform::Node* other : {_chapterFinishPopup.get(), _rewardedPopup.get()})
        if (other && other != popup) other->SetActive(false);
    node().SetActive(true);
    if (popup)
        popup->SetActive(true);
    else
        platform::Log::Error(std::string("PopupsMenu on \"") + node().name() + "\" has no " + what +
                             " popup wired");
}

void PopupsMenu::OpenChapterFinish(int chapterCrystalsReward) {
    _offeredChapterReward = chapterCrystalsReward;
    ShowOnly(_chapterFinishPopup.get(), "chapter-finish");
}

void PopupsMenu::OpenRewarded(CrystalsDailyData& rewardedData) {
    _rewardedData = &rewardedData;
    ShowOnly(_rewardedPopup.get(), "rewarded");
}

}  // namespace Velmora2::UI
