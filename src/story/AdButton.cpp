/*
 * Routes a click either straight to SetVariant or through a rewarded video. ShowAds passes this
 * button as the callback, and GetReward then runs the grant, marks the video as watched and makes
 * the choice.
 */
#include "story/AdButton.h"

#include "ads/Ads.h"
#include "platform/core/Node.h"

void AdButton::Init(const std::string& text, int nextPartIndex) {
    NextPartIndex = nextPartIndex;
    VariantButton::Init(text);
    AddListener([this] { ShowAds(); });
}

void AdButton::SetAlreadyWatched(bool watched) {
    _alreadyWatched = watched;
    if (platform::Node* mark = _adMark.get()) mark->SetActive(!watched);
}

void AdButton::ShowAds() {
    if (_alreadyWatched) {
        SetVariant(NextPartIndex);
        return;
    }
    Ads* ads = Ads::Instance();
    // A refused request makes the choice now; an accepted one leaves it to GetReward.
    if (!ads || !ads->TryRequestRewarded(Placement, this)) SetVariant(NextPartIndex);
}

void AdButton::GetReward() {
    if (_watchedGrant) _watchedGrant();
    SetAlreadyWatched(true);
    SetVariant(NextPartIndex);
}
