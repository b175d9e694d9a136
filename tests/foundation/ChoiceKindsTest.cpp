/*
 * Holds the table of choice kinds to its expected answers: price rule, counted thing, crystals
 * charged and story graph label, one row per kind. Both tests go through ChoiceKinds::Of, which
 * must also answer for numbers outside the enumeration, and then with the free kind.
 */
#include <gtest/gtest.h>

#include "foundation/ChoiceKinds.h"

namespace {

using Kind = ConstantKeys::RewardButtons;
using Price = ChoiceKind::Price;
using Counted = ChoiceKind::Counted;

struct Case {
    Kind kind;
    const char* name;
    Price price;
    Counted counted;
    int costOf30;         // what a choice listed at 30 crystals costs
    const char* labelAt0;  // the story graph's label, listed at 0 and at 30 crystals
    const char* labelAt30;
};

// Free and AD cost 0 even when listed at 30. Purchase names its amount even at 0, while
// SkinChanger, whose price is optional, leaves the amount out of its label at 0.
const Case kCases[] = {
    {Kind::Free, "Free", Price::None, Counted::Nothing, 0, "free", "free"},
    {Kind::AD, "AD", Price::None, Counted::Ads, 0, "advertisement", "advertisement"},
    {Kind::Purchase, "Purchase", Price::Required, Counted::Nothing, 30, "0 crystals", "30 crystals"},
    {Kind::SkinChanger, "SkinChanger", Price::Optional, Counted::Outfits, 30, "outfit", "outfit, 30 crystals"},
};

}  // namespace

TEST(ChoiceKindsTest, EachKindSaysItsPriceCountAndLabel) {
    for (const Case& c : kCases) {
        const ChoiceKind& kind = ChoiceKinds::Of(c.kind);
        EXPECT_EQ(kind.value, c.kind) << c.name;
        EXPECT_EQ(kind.Name(), c.name);
        EXPECT_EQ(kind.price, c.price) << c.name;
        EXPECT_EQ(kind.counted, c.counted) << c.name;
        EXPECT_EQ(kind.CrystalsFor(30), c.costOf30) << c.name;
        EXPECT_EQ(kind.CrystalsFor(-5), 0) << c.name << ": a negative price is no gain";
        EXPECT_EQ(kind.GraphLabel(0), c.labelAt0) << c.name;
        EXPECT_EQ(kind.GraphLabel(30), c.labelAt30) << c.name;
    }
}

TEST(ChoiceKindsTest, ANumberOutsideTheListReadsAsAFreeChoice) {
    // -1 and KindCount probe just outside either end of the list.
    for (int number : {-1, static_cast<int>(ChoiceKinds::KindCount), 1000}) EXPECT_EQ(ChoiceKinds::Of(static_cast<Kind>(number)).value, Kind::Free) << number;
}
