#pragma once
#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

class BookInformation;

namespace Velmora2::UI {

class CrystalsDailyData;

// The container of the menu layer's popups; it shows one popup at a time and hides itself when
// the popup closes. Each popup node carries its popup component (ChapterFinishPopup,
// RewardedAdsPopup, BuyChapterPopup, RestartPopup), which it opens; a node without one is only
// shown.
// Wiring: put it on the container's node; the setters name the popup nodes (its children).
class PopupsMenu : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void SetChapterFinishPopup(platform::Node* popup) { _chapterFinishPopup = popup; }
    void SetRewardedPopup(platform::Node* popup) { _rewardedPopup = popup; }
    void SetBuyChapterPopup(platform::Node* popup) { _buyChapterPopup = popup; }
    void SetRestartPopup(platform::Node* popup) { _restartPopup = popup; }

    // Shows the chapter-finish popup offering `chapterCrystalsReward` crystals.
    void OpenChapterFinish(int chapterCrystalsReward);
    // Shows the rewarded-crystals popup over the given allowance.
    void OpenRewarded(CrystalsDailyData& rewardedData);
    void OpenBuyChapter(BookInformation* book);
    void OpenRestart(BookInformation* book);

    // What the popups were last opened with (0 / nothing before the first opening).
    int OfferedChapterReward() const { return _offeredChapterReward; }
    CrystalsDailyData* RewardedData() const { return _rewardedData; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowOnly(platform::Node* popup, const char* what);
    void OnPopupClosed();

    platform::Ref<platform::Node> _chapterFinishPopup;
    platform::Ref<platform::Node> _rewardedPopup;
    platform::Ref<platform::Node> _buyChapterPopup;
    platform::Ref<platform::Node> _restartPopup;
    int _offeredChapterReward = 0;
    CrystalsDailyData* _rewardedData = nullptr;
    std::vector<platform::ScopedConnection> _closedConnections;  // for the container's whole life
};

}  // namespace Velmora2::UI
