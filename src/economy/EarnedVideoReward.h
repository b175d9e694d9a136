#pragma once
#include <array>
#include <string>
#include <string_view>

// Crystals a watched video earned that the player has not collected yet, one amount per offer
// (the placement base that paid it). They are stored in the same frame as the watch, so a game
// closed, reloaded or killed before Collect still pays them: the next wallet takes them on
// waking. Collecting or declining the offer forgets them.
class EarnedVideoReward {
public:
    static constexpr std::string_view SAVE_KEY = "EarnedVideoRewardKey_";
    static constexpr std::array<std::string_view, 2> Offers{"rew_x2", "rew_crystall"};

    static std::string KeyOf(std::string_view offer) { return std::string(SAVE_KEY) + std::string(offer); }
    // The offer now stands at `crystals` (what Collect would pay, the watched part included).
    static void Hold(std::string_view offer, int crystals);
    static void Forget(std::string_view offer);
    // Reads and forgets every held amount; 0 when none (a damaged value counts as none).
    static int Take();
};
