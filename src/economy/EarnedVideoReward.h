#pragma once
#include <array>
#include <string>
#include <string_view>

#include "foundation/StoredKeys.h"

// Crystals a watched video earned that the player has not collected yet, one amount per offer
// (the placement base that paid it). They are stored in the same frame as the watch, so a game
// closed, reloaded or killed before Collect still pays them: the next wallet takes them on
// waking. Collecting or declining the offer forgets them.
class EarnedVideoReward {
public:
    struct Offer {
        std::string_view name;
        const StoredKey* key;
    };
    static constexpr std::array<Offer, 2> Offers{{{"rew_x2", &StoredKeys::HeldDoubleReward},
                                                  {"rew_crystall", &StoredKeys::HeldRewardedCrystals}}};

    // The stored key of `offer`; empty (with an error) for an offer the game has no key for.
    static std::string KeyOf(std::string_view offer);
    // The offer now stands at `crystals` (what Collect would pay, the watched part included).
    static void Hold(std::string_view offer, int crystals);
    static void Forget(std::string_view offer);
    // Reads and forgets every held amount; 0 when none (a damaged value counts as none).
    static int Take();
};
