/*
 * Shows one popup at a time inside a container node that is active only while needed. The Open
 * calls go through ShowOnly, which hides the other popups and activates the container, and then
 * open the popup's own component. When a popup raises Closed, the container hides itself. The
 * subscriptions are made on enabling and outlive that hiding.
 */
#include "ui/PopupsMenu.h"

#include <string>

#include "platform/core/Log.h"
#include "ui/BuyChapterPopup.h"
#include "ui/ChapterFinishPopup.h"
#include "ui/RestartPopup.h"
#include "ui/RewardedAdsPopup.h"

namespace Velmora2::UI {

namespace {
// Null both for an unwired node and for one without the component, so callers need one test.
template <class T>
T* PopupOn(const platform::Ref<platform::Node>& node) {
    return node ? node->GetComponent<T>() : nullptr;
}
}  // namespace

void PopupsMenu::OnEnable() {
    // The container is enabled again after each close; without this test its popups would be
    // connected once more every time.
    if (!_closedConnections.empty()) return;
    if (auto* p = PopupOn<ChapterFinishPopup>(_chapterFinishPopup)) _closedConnections.push_back(p->Closed.Connect(this, &PopupsMenu::OnPopupClosed));
    if (auto* p = PopupOn<RewardedAdsPopup>(_rewardedPopup)) _closedConnections.push_back(p->Closed.Connect(this, &PopupsMenu::OnPopupClosed));
    if (auto* p = PopupOn<BuyChapterPopup>(_buyChapterPopup)) _closedConnections.push_back(p->Closed.Connect(this, &PopupsMenu::OnPopupClosed));
    if (auto* p = PopupOn<RestartPopup>(_restartPopup)) _closedConnections.push_back(p->Closed.Connect(this, &PopupsMenu::OnPopupClosed));
}

void PopupsMenu::OnDisable() {
    // The container hides itself with each close; it stays subscribed until it is destroyed, as
    // its popups only close while it is shown.
}

void PopupsMenu::OnPopupClosed() { node().SetActive(false); }

void PopupsMenu::ShowOnly(platform::Node* popup, const char* what) {
    // Hidden through SetActive and not Close: Close would raise Closed, and OnPopupClosed would
    // hide the container that is about to show.
    for (platform::Node* other :
         {_chapterFinishPopup.get(), _rewardedPopup.get(), _buyChapterPopup.get(), _restartPopup.get()})
        if (other && other != popup) other->SetActive(false);
    node().SetActive(true);
    if (!popup)
        platform::Log::Error(std::string("PopupsMenu on \"") + node().name() + "\" has no " + what + " popup wired");
}

void PopupsMenu::OpenChapterFinish(int chapterCrystalsReward) {
    _offeredChapterReward = chapterCrystalsReward;
    ShowOnly(_chapterFinishPopup.get(), "chapter-finish");
    // A popup node without the component has nothing to take the reward and is simply shown.
    if (auto* popup = PopupOn<ChapterFinishPopup>(_chapterFinishPopup))
        popup->Open(chapterCrystalsReward);
    else if (_chapterFinishPopup)
        _chapterFinishPopup->SetActive(true);
}

void PopupsMenu::OpenRewarded(CrystalsDailyData& rewardedData) {
    // Keeps the address of the caller's data, not a copy, so the data has to outlive its use here.
    _rewardedData = &rewardedData;
    ShowOnly(_rewardedPopup.get(), "rewarded");
    if (auto* popup = PopupOn<RewardedAdsPopup>(_rewardedPopup))
        popup->Open(rewardedData);
    else if (_rewardedPopup)
        _rewardedPopup->SetActive(true);
}

void PopupsMenu::OpenBuyChapter(BookInformation* book) {
    ShowOnly(_buyChapterPopup.get(), "buy-chapter");
    if (auto* popup = PopupOn<BuyChapterPopup>(_buyChapterPopup)) popup->Open(book);
}

void PopupsMenu::OpenRestart(BookInformation* book) {
    ShowOnly(_restartPopup.get(), "restart");
    if (auto* popup = PopupOn<RestartPopup>(_restartPopup)) popup->Open(book);
}

void PopupsMenu::CheckWiring(WiringReport& report) const {
    report.Need(*this, _chapterFinishPopup.Exists(), "chapter-finish popup");
    report.Need(*this, _rewardedPopup.Exists(), "rewarded popup");
    report.Need(*this, _buyChapterPopup.Exists(), "chapter-purchase popup");
    report.Need(*this, _restartPopup.Exists(), "restart popup");
}

}  // namespace Velmora2::UI
