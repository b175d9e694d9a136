#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/ConstantKeys.h"

// What a kind of choice is, described once for everything that is not its button: the content
// loader asks whether it needs a price, the story graph how to label it, the path walker what it
// costs and what to count. A new kind is its name in VELMORA_REWARD_BUTTONS, a row in
// ChoiceKinds::All and its button (docs/EXTENDING.md).
struct ChoiceKind {
    // How the unit's `_price` list applies to a choice of this kind.
    enum class Price {
        None,      // never paid in crystals: a listed price is ignored
        Required,  // paid in crystals: a choice without a price is refused when the content loads
        Optional,  // paid in crystals when a price above 0 is listed
    };
    // What the path walker adds up, besides crystals, for each choice of this kind taken.
    enum class Counted { Nothing, Ads, Outfits };

    ConstantKeys::RewardButtons value;
    Price price;
    Counted counted;
    // The story graph's name for it; empty: the price alone ("30 crystals").
    std::string_view label;

    std::string_view Name() const { return ConstantKeys::NameOf(value); }
    // The crystals taking it costs, from the price the unit lists for it (0 when none is).
    int CrystalsFor(int listed) const { return price == Price::None || listed < 0 ? 0 : listed; }
    // How the story graph labels a choice of this kind listed at `listed` crystals.
    std::string GraphLabel(int listed) const {
        const std::string crystals = std::to_string(listed) + " crystals";
        if (price == Price::None) return std::string(label);
        if (label.empty()) return crystals;
        return listed > 0 ? std::string(label) + ", " + crystals : std::string(label);
    }
};

namespace ChoiceKinds {
using Kind = ConstantKeys::RewardButtons;

// In the order of the enumeration: row i describes the value i.
inline constexpr std::array All{
    ChoiceKind{Kind::Free, ChoiceKind::Price::None, ChoiceKind::Counted::Nothing, "free"},
    ChoiceKind{Kind::AD, ChoiceKind::Price::None, ChoiceKind::Counted::Ads, "advertisement"},
    ChoiceKind{Kind::Purchase, ChoiceKind::Price::Required, ChoiceKind::Counted::Nothing, ""},
    ChoiceKind{Kind::SkinChanger, ChoiceKind::Price::Optional, ChoiceKind::Counted::Outfits, "outfit"},
};

#define VELMORA_COUNT_FIRST(name, value) +1
#define VELMORA_COUNT_NEXT(name) +1
inline constexpr size_t KindCount = 0 VELMORA_REWARD_BUTTONS(VELMORA_COUNT_FIRST, VELMORA_COUNT_NEXT);
#undef VELMORA_COUNT_FIRST
#undef VELMORA_COUNT_NEXT

constexpr bool InEnumerationOrder() {
    for (size_t i = 0; i < All.size(); ++i)
        if (static_cast<size_t>(All[i].value) != i) return false;
    return true;
}
static_assert(All.size() == KindCount, "every value of VELMORA_REWARD_BUTTONS needs its row in ChoiceKinds::All");
static_assert(InEnumerationOrder(), "ChoiceKinds::All lists the kinds in the order of VELMORA_REWARD_BUTTONS, from 0");

// The kind's row; a number outside the enumeration (damaged content is refused before play)
// reads as Free.
inline const ChoiceKind& Of(Kind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < All.size() ? All[i] : All[0];
}
}  // namespace ChoiceKinds
