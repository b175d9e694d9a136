/*
 * Pins the names and numbers of the game's enumerations, and the spelling of the keys used for
 * saving. ExpectNames checks chosen pairs against literals, so a reordered or renamed value fails,
 * while ExpectRoundTrip walks a whole range and checks both of its ends. The remaining tests cover
 * strict parsing, names declared at run time, and the message for an unknown name.
 */
#include <gtest/gtest.h>

#include "foundation/ConstantKeys.h"

namespace {

template <class E>
struct Fixed {
    // A plain number rather than an E, so that a row can also hold a value the enumeration does
    // not define.
    int32_t number;
    const char* name;
};

// Checks number to name for each row, and name back to number only where the number is defined. An
// undefined number is expected to print as its digits, so {65, "65"} passes the first check and
// skips parsing, which refuses digits.
template <class E>
void ExpectNames(std::initializer_list<Fixed<E>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(ConstantKeys::ToString(static_cast<E>(c.number)), c.name) << c.number;
        E parsed{};
        if (ConstantKeys::IsDefined(static_cast<E>(c.number))) {
            // ASSERT leaves just this helper, not the calling test, so the test's later lists are
            // still checked.
            ASSERT_TRUE(ConstantKeys::TryParse(c.name, parsed)) << c.name;
            EXPECT_EQ(static_cast<int32_t>(parsed), c.number) << c.name;
        }
    }
}

// Every value converts to its name and back; the list is contiguous with `count` values.
template <class E>
void ExpectRoundTrip(int32_t first, size_t count) {
    // The table gives the first number and the names in order, so the valid range is first to
    // first + count - 1. For Emotions, first 1 and count 72 give 1 to 72, and the two checks after
    // the loop expect 0 and 73 to be undefined.
    const auto& table = ConstantKeys::NamesOf<E>();
    EXPECT_EQ(table.first, first);
    ASSERT_EQ(table.names.size(), count);
    for (int32_t v = first; v < first + static_cast<int32_t>(count); ++v) {
        const std::string name = ConstantKeys::ToString(static_cast<E>(v));
        E back{};
        ASSERT_TRUE(ConstantKeys::TryParse(name, back)) << name;
        EXPECT_EQ(static_cast<int32_t>(back), v) << name;
    }
    EXPECT_FALSE(ConstantKeys::IsDefined(static_cast<E>(first - 1)));
    EXPECT_FALSE(ConstantKeys::IsDefined(static_cast<E>(first + static_cast<int32_t>(count))));
}

}  // namespace

TEST(ConstantKeysTest, NamesAndNumbersAreFixed) {
    using C = ConstantKeys::Characters;
    using M = ConstantKeys::Emotions;
    using B = ConstantKeys::Backgrounds;
    // 56 is None but not the end of the list: the names go on to 64, so None must not be used as a
    // count or an upper bound.
    ExpectNames<C>({{0, "Velmora"}, {14, "Taxi_driver"}, {46, "Granny_Z"}, {56, "None"}, {57, "Velmora_y"},
                    {64, "Tracy_dress"}, {65, "65"}, {-1, "-1"}});
    // Emotions start at 1. A zero-initialised Emotions therefore has no name and prints as "0".
    ExpectNames<M>({{0, "0"}, {1, "confusion"}, {13, "normal"}, {60, "sleep"}, {72, "mobile_talking"}, {73, "73"}});
    ExpectNames<B>({{13, "OP_attic"}, {95, "OP_DV_basement"}, {120, "OP_pancakes_7_70"}, {121, "121"}});
    ExpectNames<ConstantKeys::ReflectedLight>({{0, "def"}, {2, "yellow"}});
    ExpectNames<ConstantKeys::PhraseTypes>({{2, "Author"}, {3, "Choise"}, {6, "Other"}});
    ExpectNames<ConstantKeys::RewardButtons>({{0, "Free"}, {1, "AD"}, {2, "Purchase"}, {3, "SkinChanger"}});
    ExpectNames<ConstantKeys::StoryVariantKeys>(
        {{0, "VanessaKnowsAboutKey"}, {1, "ExtinguisherVersusFight"}, {2, "DimitriyKnowsAboutVelmoraDreams"}});
    ExpectNames<ConstantKeys::Languages>({{0, "RU"}, {1, "EN"}, {2, "ES"}});
    ExpectNames<ConstantKeys::SaverKeys>({{0, "Book_1"}, {1, "Book_2"}});
    ExpectNames<ConstantKeys::TimerKeys>({{0, "TicketsTimer"}, {1, "RewardedTimer"}});
    // Checked while compiling, so a value inserted ahead of one of these stops the build before a
    // test runs.
    static_assert(static_cast<int32_t>(M::normal) == 13 && static_cast<int32_t>(C::None) == 56 &&
                  static_cast<int32_t>(B::OP_pancakes_7_70) == 120);
    // Four bytes each, which matches the int32_t casts used throughout these tests.
    static_assert(sizeof(C) == 4 && sizeof(M) == 4 && sizeof(B) == 4);
}

TEST(ConstantKeysTest, EveryValueRoundTrips) {
    // The second argument is a count, not the last number. A name added to a built-in list needs
    // its count raised here.
    ExpectRoundTrip<ConstantKeys::Characters>(0, 65);
    ExpectRoundTrip<ConstantKeys::Emotions>(1, 72);
    ExpectRoundTrip<ConstantKeys::Backgrounds>(0, 121);
    ExpectRoundTrip<ConstantKeys::ReflectedLight>(0, 3);
    ExpectRoundTrip<ConstantKeys::PhraseTypes>(0, 7);
    ExpectRoundTrip<ConstantKeys::RewardButtons>(0, 4);
    ExpectRoundTrip<ConstantKeys::StoryVariantKeys>(0, 3);
    ExpectRoundTrip<ConstantKeys::Languages>(0, 3);
    ExpectRoundTrip<ConstantKeys::SaverKeys>(0, 2);
    ExpectRoundTrip<ConstantKeys::TimerKeys>(0, 2);
}

TEST(ConstantKeysTest, ParsingNeedsTheExactName) {
    // Starts from a real value so that the check after the loop can show that a failed parse
    // leaves its output untouched. The bad inputs cover wrong case, a trailing space, an empty
    // name, digits and a name from another enumeration.
    auto value = ConstantKeys::Emotions::sad;
    for (const char* bad : {"Normal", "normal ", "", "13", "0", "OP_attic"})
        EXPECT_FALSE(ConstantKeys::TryParse(bad, value)) << bad;
    EXPECT_EQ(value, ConstantKeys::Emotions::sad);
}

TEST(ConstantKeysTest, PersistedKeysKeepTheirSpelling) {
    using G = ConstantKeys::GlobalKeys;
    EXPECT_EQ(G::WideResolutionKey, "Wide_resolutin_key");
    EXPECT_EQ(G::CrystalsSaveKey, "Crystals_save_key");
    EXPECT_EQ(G::TicketsSaveKey, "Tickets_save_key");
    EXPECT_EQ(G::LanguageSaveKey, "Language_save_key");
    EXPECT_EQ(G::TutorialPassed, "Tutorial_passed");
    // SavedScene and SavedMusic are endings, not whole keys: a slot name such as Book_1 goes in
    // front.
    EXPECT_EQ(std::string("Book_1") + std::string(G::SavedScene), "Book_1_scene");
    EXPECT_EQ(G::SavedMusic, "_music");
}

// Names the content declares come after the built-in ones; the built-in keep their numbers.
TEST(ConstantKeysTest, DeclaredNamesFollowTheBuiltInOnes) {
    using K = ConstantKeys::StoryVariantKeys;
    // Declaring a built-in name adds nothing and returns the built-in value, so the next new name
    // still gets 3, right after the built-in 0 to 2.
    EXPECT_EQ(ConstantKeys::Declare<K>("ExtinguisherVersusFight"), K::ExtinguisherVersusFight);
    const K lantern = ConstantKeys::Declare<K>("LanternLit");
    EXPECT_EQ(static_cast<int>(lantern), 3);
    EXPECT_EQ(ConstantKeys::Declare<K>("LanternLit"), lantern) << "declaring again gives the same value";
    EXPECT_FALSE(ConstantKeys::IsBuiltIn(lantern));
    EXPECT_EQ(ConstantKeys::ToString(lantern), "LanternLit");
    K parsed{};
    ASSERT_TRUE(ConstantKeys::TryParse("LanternLit", parsed));
    EXPECT_EQ(parsed, lantern);
    EXPECT_EQ(ConstantKeys::ToString(static_cast<K>(4)), "4") << "beyond the declared ones is still a number";
}

TEST(ConstantKeysTest, AnUnknownNameSuggestsTheCloseOneAndListsShortEnumerations) {
    struct Case {
        std::string message;
        std::vector<std::string> says;
        std::vector<std::string> doesNotSay;
    };
    // A near miss gets a suggestion, including one that differs only in case, and "Whisper", close
    // to no phrase type, gets none. Short enumerations are spelled out in full. Characters is too
    // long for that, so its message points to the README, and an unrelated name such as Vanessa
    // must not show up in it.
    const Case cases[] = {
        {ConstantKeys::DescribeUnknown<ConstantKeys::Characters>("Dimitry", "Characters"),
         {"\"Dimitry\" is not a value of Characters", "did you mean \"Dimitriy\"?", "listed in content/README.md"},
         {"Vanessa"}},
        {ConstantKeys::DescribeUnknown<ConstantKeys::Characters>("velmora", "Characters"),
         {"did you mean \"Velmora\"?"}, {}},
        {ConstantKeys::DescribeUnknown<ConstantKeys::RewardButtons>("Purchse", "RewardButtons"),
         {"did you mean \"Purchase\"?", "the values are Free, AD, Purchase, SkinChanger"}, {}},
        {ConstantKeys::DescribeUnknown<ConstantKeys::PhraseTypes>("Whisper", "PhraseTypes"),
         {"the values are Thought, Speech, Author"}, {"did you mean"}},
    };
    for (const Case& c : cases) {
        for (const std::string& part : c.says) EXPECT_NE(c.message.find(part), std::string::npos) << c.message;
        for (const std::string& part : c.doesNotSay) EXPECT_EQ(c.message.find(part), std::string::npos) << c.message;
    }
}
