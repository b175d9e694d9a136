#pragma once

// What a rewarded video pays: its requester, called on the main thread in the frame after the
// video paid out, at most once per video.
class IRewardedCallback {
public:
    virtual ~IRewardedCallback() = default;
    virtual void GetReward() = 0;
};

// An optional view refreshed after a reward.
class IRewardedViewUpdate {
public:
    virtual ~IRewardedViewUpdate() = default;
    virtual void ViewUpdate() = 0;
};
