#pragma once
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

class CrystalsDailyData;

// The container of the menu layer's popups; it shows one popup at a time. The chapter-finish
// and rewarded-crystals popups are plain nodes, and the container remembers what each was
// opened with.
// Wiring: put it on the container's node; SetChapterFinishPopup / SetRewardedPopup name the
// popup nodes (children of the container).
class PopupsMenu : public platform::Component {
public:
    void SetChapterFinishPopup(platform::Node* popup) { _chapterFinishPopup = popup; }
    void SetRewardedPopup(platform::Node* popup) { _rewardedPopup = popup; }

    // Shows the chapter-finish popup offering `chapterCrystalsReward` crystals.
    void OpenChapterFinish(int chapterCrystalsReward);
    // Shows the rewarded-crystals popup over the given allowance.
    void OpenRewarded(CrystalsDailyData& rewardedData);

    // What the popups were last opened with (0 / nothing before the first opening).
    int OfferedChapterReward() const { return _offeredChapterReward; }
    CrystalsDailyData* RewardedData() const { return _rewardedData; }

private:
    void ShowOnly(platform::Node* popup, const char* what);

    platform::Ref<platform::Node> _chapterFinishPopup;
    platform::Ref<platform::Node> _rewardedPopup;
    int _offeredChapterReward = 0;
    CrystalsDailyData* _rewardedData = nullptr;
};

}  // namespace Velmora2::UI
