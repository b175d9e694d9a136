#pragma once
#include <functional>
#include <string>

#include "ads/IRewardedCallback.h"
#include "platform/core/Object.h"
#include "story/VariantButton.h"

// A choice unlocked by a rewarded advertisement: a click asks for a video and the choice is
// made when it paid out; with no video available the choice is made at once. A choice whose
// video was already watched is taken at once.
//
// Wiring: as VariantButton, plus optionally SetAdMark (the badge hidden once watched).
class AdButton : public VariantButton, public IRewardedCallback {
public:
    static constexpr const char* Placement = "rew_choose";

    ConstantKeys::RewardButtons Kind() const override { return ConstantKeys::RewardButtons::AD; }

    void Init(const std::string& text, int nextPartIndex) override;
    using VariantButton::Init;
    void ShowAds();
    void GetReward() override;

    // Runs when the video paid out, before the choice is made.
    void SetWatchedGrant(std::function<void()> grant) { _watchedGrant = std::move(grant); }
    void SetAlreadyWatched(bool watched);
    bool AlreadyWatched() const { return _alreadyWatched; }
    void SetAdMark(platform::Node* mark) { _adMark = mark; }

private:
    std::function<void()> _watchedGrant;
    bool _alreadyWatched = false;
    platform::Ref<platform::Node> _adMark;
};
