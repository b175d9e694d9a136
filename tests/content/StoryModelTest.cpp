/*
 * Checks how story objects answer when they are read: units, parts, forks, skin presets and
 * generated identifiers. Some tests build a StoryUnit by hand, while others load a small JSON text
 * and look the objects up by name. Reads outside a list must return a fixed fallback, and the log
 * is part of the result, since it tells a tolerated gap from a content error. The fork test also
 * goes through PlayerPrefs and so needs the store that the fixture opens.
 */
#include <regex>

#include "content/StoryTestSupport.h"
#include "content/SkinData.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/SkinChangerUnit.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"

using platform::LogLevel;
using E = ConstantKeys::Emotions;
using T = ConstantKeys::PhraseTypes;

class StoryModelTest : public StoryFixture {};

TEST_F(StoryModelTest, NewUnitHasNothingAndReadsDefaults) {
    StoryUnit unit;
    EXPECT_EQ(unit.Lenght(), 0);
    EXPECT_FALSE(unit.ShowCharacterOnStart() || unit.HideCharacterOnFinish() || unit.FadeIn() || unit.FadeOut() ||
                 unit.LastUnitInPart() || unit.PlaySoundOnFinish() || unit.NeedCustomizationTutorial());
    EXPECT_EQ(unit.BackgroundMoveData(), nullptr);
    EXPECT_EQ(unit.Skin(), nullptr);
    EXPECT_TRUE(unit.HasEmotions());  // zero emotions for zero phrases
    // Index 0 is already outside the empty list: a type falls back to Author and an analytics key
    // to an empty string.
    EXPECT_EQ(unit.GetType(0), T::Author);
    EXPECT_EQ(unit.GetFirebaseKey(0), "");
    StoryPart part;
    EXPECT_EQ(part.GetVariantUnit(), nullptr);
}

// Two kinds of short list are told apart. A gap in the types or analytics keys reads as a default
// in silence. A gap in phrases, emotions, prices, next parts or presets gives a fallback and one
// logged error.
TEST_F(StoryModelTest, ShortListsFallBackAndOutOfRangeReadsAreSafe) {
    auto content = Load(R"({
      "StoryUnit": {"U": {"LocalizationKeys": ["a", "b", "c"], "Phrases": ["one", "two", "three"],
                          "_types": ["Speech", "Thought"], "_emotions": ["fear", "sad"],
                          "_firebaseAnalyticsKeys": ["k0"]}},
      "StoryPart": {"P": {"_units": [{"name": "Last", "_lastUnitInPart": true}]}},
      "SkinDataBase": {"Db": {"_saveKey": "outfit", "_skins": [{"_name": "hair/long", "_guid": "g1"}]}},
      "SkinPreset": {"Long": {"_dataBase": "Db", "_skins": ["hair/long"]}},
      "SkinChangerUnit": {"S": {"LocalizationKeys": ["x"], "Phrases": ["x"], "_rewardButtonsTypes": ["SkinChanger"],
                                "_nextParts": ["P"], "_availableSkinPresets": ["Long"]}}
    })");
    ASSERT_TRUE(content);
    const StoryUnit& u = *content->FindUnit("U");
    EXPECT_EQ(u.GetType(1), T::Thought);
    EXPECT_EQ(u.GetType(2), T::Author);
    // Two emotions for three phrases do not count as having emotions; the numbers must match.
    EXPECT_FALSE(u.HasEmotions());
    EXPECT_EQ(u.GetFirebaseKey(0), "k0");
    EXPECT_EQ(u.GetFirebaseKey(1), "");
    // Checked before the failing reads, so that the total further down counts those alone.
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);

    // Outside the lists: a safe value and a logged content error, never a crash.
    EXPECT_EQ(u.GetPhrase(3), "");
    EXPECT_EQ(u.GetPhrase(-1), "");
    EXPECT_EQ(u.GetEmotion(2), E::normal);
    const auto& s = dynamic_cast<const SkinChangerUnit&>(*content->FindUnit("S"));
    EXPECT_EQ(s.GetPrice(0), 0);
    EXPECT_EQ(s.GetNextPart(1), nullptr);
    EXPECT_EQ(s.GetSkinPreset(1), nullptr);
    // One error for each failing read: two phrases, one emotion, one price, one next part and one
    // preset make 6.
    EXPECT_EQ(log->Count(LogLevel::Error), 6u);
    EXPECT_EQ(s.GetNextPart(0), content->FindPart("P"));
    EXPECT_EQ(s.GetSkinPreset(0), content->FindSkinPreset("Long"));
    EXPECT_EQ(s.GetButtonType(0), ConstantKeys::RewardButtons::SkinChanger);
    EXPECT_EQ(s.GetButtonType(7), ConstantKeys::RewardButtons::Free);
}

// The unit is built by hand because the loader refuses keys and phrases that differ in number.
// Phrase 0 goes through k0 to the EN column and comes back with a capital first letter. Phrase 1
// has no key, and its raw text "two" is not used instead.
TEST_F(StoryModelTest, LocalizedPhraseWithoutKeyIsEmptyAndLogged) {
    UseTable("Key,RU,EN,ES\nk0,раз,one,uno\n");
    StoryUnit unit;
    unit.Phrases = {"one", "two"};
    unit.LocalizationKeys = {"k0"};
    EXPECT_EQ(unit.GetLocalizedPhrase(0), "One");
    EXPECT_EQ(unit.GetLocalizedPhrase(1), "");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Localization not found"));
}

// With only `_background`, the list of names holds that one entry. With `_bgData` it is the whole
// catalogue list in its own order, and UnitBackground picks the current entry from it.
TEST_F(StoryModelTest, PrepareUnitFillsTheOfferedNames) {
    auto content = Load(R"({
      "BackgroundsData": {"Bgs": {"_bg": ["OP_attic", "OP_car"]}},
      "AudioData": {"Sfx": {"_clips": ["creak"]}, "Tunes": {"_clips": ["night", "day"]}},
      "StoryUnit": {
        "Plain": {"LocalizationKeys": ["a", "b"], "Phrases": ["a", "b"], "_background": "OP_attic", "_type": "Speech"},
        "Staged": {"LocalizationKeys": ["a"], "Phrases": ["a"], "_bgData": "Bgs", "UnitBackground": "OP_car",
                   "_soundEffectsData": "Sfx", "SoundEffect": "creak", "_backgroundMusicData": "Tunes", "Music": "day"}
      }
    })");
    ASSERT_TRUE(content);
    const StoryUnit& plain = *content->FindUnit("Plain");
    EXPECT_EQ(plain.Background(), "OP_attic");
    EXPECT_EQ(plain.BackgroundNames(), std::vector<std::string>{"OP_attic"});
    EXPECT_EQ(plain.GetType(0), T::Speech);
    EXPECT_EQ(plain.GetType(1), T::Speech);
    EXPECT_TRUE(plain.SoundEffectNames().empty());

    const StoryUnit& staged = *content->FindUnit("Staged");
    EXPECT_EQ(staged.Background(), "OP_car");
    EXPECT_EQ(staged.BackgroundNames(), (std::vector<std::string>{"OP_attic", "OP_car"}));
    EXPECT_EQ(staged.SoundEffect, "creak");
    EXPECT_EQ(staged.MusicNames(), (std::vector<std::string>{"night", "day"}));
}

// Long units keep every per-phrase entry in order, whether the list was authored or filled
// from `_type`.
TEST_F(StoryModelTest, LongUnitsKeepEveryTypeAndEmotion) {
    auto content = Load(R"({
      "StoryUnit": {
        "Long": {"LocalizationKeys": ["1","2","3","4","5","6","7","8","9"], "Phrases": ["1","2","3","4","5","6","7","8","9"],
                 "_types": ["Thought","Speech","Author","Choise","Npc","Button","Other","Speech","Npc"],
                 "_emotions": ["fear","sad","fun","hope","cry","pain","sleep","smirk","flirt"]},
        "Filled": {"LocalizationKeys": ["1","2","3","4","5","6","7","8"], "Phrases": ["1","2","3","4","5","6","7","8"],
                   "_type": "Npc"}
      }
    })");
    ASSERT_TRUE(content);
    const StoryUnit& authored = *content->FindUnit("Long");
    // Same order as in the JSON above. No two neighbours are equal, so an index shifted by one
    // would fail.
    const T types[] = {T::Thought, T::Speech, T::Author, T::Choise, T::Npc, T::Button, T::Other, T::Speech, T::Npc};
    const E emotions[] = {E::fear, E::sad, E::fun, E::hope, E::cry, E::pain, E::sleep, E::smirk, E::flirt};
    ASSERT_TRUE(authored.HasEmotions());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(authored.GetType(i), types[i]) << i;
        EXPECT_EQ(authored.GetEmotion(i), emotions[i]) << i;
    }
    EXPECT_EQ(authored.GetType(9), T::Author);

    const StoryUnit& filled = *content->FindUnit("Filled");
    // Filling from `_type` touches the types only, which leaves 0 emotions for 8 phrases.
    EXPECT_FALSE(filled.HasEmotions());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(filled.GetType(i), T::Npc) << i;
    EXPECT_EQ(filled.GetType(8), T::Author);
}

TEST_F(StoryModelTest, KeysAreInitialisedOnlyWhenTheirCountIsWrong) {
    StoryUnit unit;
    unit.Phrases = {"a", "b"};
    // Two phrases against no keys: the list is resized to two empty entries. KeyFilled() is false
    // for an empty entry as well as for an index outside the list.
    unit.InitKeys();
    ASSERT_EQ(unit.LocalizationKeys.size(), 2u);
    EXPECT_FALSE(unit.KeyFilled(0));
    unit.FillKey(1, "B1_002");
    EXPECT_TRUE(unit.KeyFilled(1));
    unit.InitKeys();  // right count: left alone
    EXPECT_EQ(unit.LocalizationKeys[1], "B1_002");
    EXPECT_FALSE(unit.KeyFilled(5));
    unit.FillKey(5, "x");  // outside: logged, nothing written
    EXPECT_EQ(unit.LocalizationKeys.size(), 2u);
}

// FinishFork() looks up the integer saved under the fork's key on each call and returns the first
// line when it is 1, otherwise the second. ForkData::Save() writes that integer, so the same fork
// object can change its answer between calls.
TEST_F(StoryModelTest, ForkResolvesToSecondLineUntilOneIsSaved) {
    auto content = Load(R"({
      "StoryPart": {"First": {"_units": [{"_lastUnitInPart": true}]}, "Second": {"_units": [{"_lastUnitInPart": true}]}},
      "ForkData": {"Yes": {"_key": "ExtinguisherVersusFight", "_value": 1}, "No": {"_key": 1, "_value": 0}},
      "ForkPart": {"Fork": {"_key": "ExtinguisherVersusFight", "_firstLineFork": "First", "_secondLineFork": "Second"}}
    })");
    ASSERT_TRUE(content);
    const ForkPart& fork = *content->FindForkPart("Fork");
    const StoryPart* first = content->FindPart("First");
    const StoryPart* second = content->FindPart("Second");
    EXPECT_EQ(fork.FinishFork(), second);

    content->FindForkData("Yes")->Save();
    // A successful save is logged at Error level, so a test that counts errors must allow for it.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Set value 1 to ExtinguisherVersusFight"));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("ExtinguisherVersusFight", -1), 1);
    EXPECT_EQ(fork.FinishFork(), first);

    // The `_key` here is the number 1 and not the name, yet it changes the same fork: both forms
    // select one key.
    content->FindForkData("No")->Save();
    EXPECT_EQ(fork.FinishFork(), second);
    platform::PlayerPrefs::SetInt("ExtinguisherVersusFight", 7);  // anything but 1
    EXPECT_EQ(fork.FinishFork(), second);
}

// GetVariantUnit() goes by the class of the first unit; none of these parts sets `_variable`. In
// PlainFirst the choice unit stands second and is not found. A SkinChangerUnit in first place
// counts too.
TEST_F(StoryModelTest, VariantUnitCountsOnlyInFirstPlace) {
    auto content = Load(R"({
      "StoryPart": {
        "Target": {"_units": [{"_lastUnitInPart": true}]},
        "PlainFirst": {"_units": [{"name": "p"}, {"type": "VariantUnit", "name": "v", "_nextParts": ["Target"], "_lastUnitInPart": true}]},
        "ChoiceFirst": {"_units": [{"type": "VariantUnit", "name": "c", "_nextParts": ["Target"], "_lastUnitInPart": true}]},
        "SkinsFirst": {"_units": [{"type": "SkinChangerUnit", "name": "s", "_nextParts": ["Target"], "_lastUnitInPart": true}]}
      }
    })");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->FindPart("PlainFirst")->GetVariantUnit(), nullptr);
    EXPECT_EQ(content->FindPart("ChoiceFirst")->GetVariantUnit(), content->FindUnit("c"));
    EXPECT_EQ(content->FindPart("SkinsFirst")->GetVariantUnit(), content->FindUnit("s"));
}

TEST_F(StoryModelTest, GuidIsMadeOnlyWhenMissing) {
    // Version 4 layout: the third group starts with 4 and the fourth with 8, 9, a or b.
    // regex_match requires the whole string to fit.
    const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    GUIDData fresh;
    GUIDData empty("");
    EXPECT_TRUE(std::regex_match(fresh.GUID(), v4)) << fresh.GUID();
    EXPECT_TRUE(std::regex_match(empty.GUID(), v4)) << empty.GUID();
    EXPECT_NE(fresh.GUID(), empty.GUID());
    EXPECT_EQ(GUIDData("kept-as-is").GUID(), "kept-as-is");
    // Saved outfits refer to skins by GUID, so a skin whose identifier is made anew like this
    // would not be found again after a restart.
    Velmora2::Castomization::SkinData skin("hair/long", "", false);
    EXPECT_TRUE(std::regex_match(skin.GUID(), v4));
}
