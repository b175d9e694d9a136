/*
 * Guards the keys under which saves hold the game's values. The frozen table repeats each key's
 * full text, type and readers as literals, and the first test compares it row by row with
 * StoredKeys::All. The other two work on that list alone: one looks for keys that would clash, the
 * other checks that each named reader has a header in the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "foundation/StoredKeys.h"

namespace {

using From = StoredKey::From;
using Type = StoredKey::Type;

// One expected row. The key is held by pointer, so the comparison asks for the very same StoredKey
// object and not one with equal contents.
struct Frozen {
    const StoredKey* key;
    const char* of;    // a name the key is made from, for the example
    const char* full;  // the key players' saves hold for it
    Type type;
    // Class names separated by a comma and a space. The last test splits on exactly that, so
    // another separator would make two readers look like one unknown class.
    const char* readBy;
};

// Every key of the game as saves hold it. A name here never changes: a save written under the
// old one would silently lose its value.
const Frozen kFrozen[] = {
    {&StoredKeys::BookChapter, "Velmora", "VelmoraBOOKSAVE", Type::Int, "BookInformation"},
    {&StoredKeys::BookBought, "Velmora", "VelmoraBOOK_BUYED_SAVE", Type::Int, "BookInformation"},
    {&StoredKeys::BookFinished, "Velmora", "VelmoraBOOK_FINISHED", Type::Int, "BookInformation"},
    {&StoredKeys::SlotPart, "Book_1", "Book_1", Type::Text, "BookProgressData"},
    {&StoredKeys::SlotScene, "Book_1", "Book_1_scene", Type::Text, "BookProgressData"},
    {&StoredKeys::SlotMusic, "Book_2", "Book_2_music", Type::Text, "BookProgressData"},
    {&StoredKeys::SlotLine, "Book_1", "Book_1_line", Type::Json, "ProgressSaver, StoryPartToggler"},
    {&StoredKeys::SlotPaid, "Book_1", "Book_1_paid", Type::Json, "PaidChoices"},
    {&StoredKeys::ChapterHistory, "Book_1_Chapter_1", "Book_1_Chapter_1_history", Type::Json, "ReadingHistory"},
    {&StoredKeys::ChapterReadUnits, "Book_1_Chapter_1", "Book_1_Chapter_1_read_units", Type::Json, "ReadUnits"},
    {&StoredKeys::ForkValue, "VanessaKnowsAboutKey", "VanessaKnowsAboutKey", Type::Int, "ForkPart"},
    {&StoredKeys::Crystals, "", "Crystals_save_key", Type::Int, "Wallet"},
    {&StoredKeys::Tickets, "", "Tickets_save_key", Type::Int, "Wallet"},
    {&StoredKeys::RunningTimer, "TicketsTimer", "TicketsTimer", Type::Json, "Timer"},
    {&StoredKeys::TimersClockSeen, "", "TimersClockSeen", Type::Text, "Timer"},
    {&StoredKeys::DailyCrystals, "", "DailyCrystalsKey", Type::Int, "CrystalsDailyData"},
    {&StoredKeys::InterstitialTicks, "", "InterstitialTickKey", Type::Int, "InterstitialAds"},
    {&StoredKeys::HeldDoubleReward, "", "EarnedVideoRewardKey_rew_x2", Type::Int, "EarnedVideoReward"},
    {&StoredKeys::HeldRewardedCrystals, "", "EarnedVideoRewardKey_rew_crystall", Type::Int, "EarnedVideoReward"},
    {&StoredKeys::Outfit, "VelmoraSkins", "VelmoraSkins", Type::Json, "SavedSkins, StoryPartToggler"},
    {&StoredKeys::SkinPrice, "hair/long", "hair/longpriceSaveKey", Type::Int, "SkinData"},
    {&StoredKeys::TutorialPassed, "", "Tutorial_passed", Type::Int, "CustomizationTutorialViewer"},
    {&StoredKeys::MusicVolume, "", "MusicVolume", Type::Float, "SettingsMenu"},
    {&StoredKeys::EffectsVolume, "", "EffectsVolume", Type::Float, "SettingsMenu"},
    {&StoredKeys::Language, "", "Language_save_key", Type::Text, "SettingsMenu"},
    {&StoredKeys::WideScreen, "", "Wide_resolutin_key", Type::Int, "ScreenShape"},
    {&StoredKeys::ComfortResumeAtLine, "", "Comfort_resume_at_line", Type::Int, "ReadingComforts"},
    {&StoredKeys::ComfortHistory, "", "Comfort_history", Type::Int, "ReadingComforts"},
    {&StoredKeys::ComfortAutoAndSkip, "", "Comfort_auto_and_skip", Type::Int, "ReadingComforts"},
    {&StoredKeys::ComfortTextSpeed, "", "Comfort_text_speed", Type::Int, "ReadingComforts"},
    {&StoredKeys::ComfortTextSize, "", "Comfort_text_size", Type::Int, "ReadingComforts"},
    {&StoredKeys::ComfortTapCue, "", "Comfort_tap_cue", Type::Int, "ReadingComforts"},
};

}  // namespace

TEST(StoredKeysTest, EveryKeyKeepsItsNameAndType) {
    // The list of the game and the frozen one are the same, in order: a key added without a row
    // here fails as surely as one renamed.
    ASSERT_EQ(std::size(kFrozen), StoredKeys::All.size());
    for (size_t i = 0; i < StoredKeys::All.size(); ++i) {
        const Frozen& f = kFrozen[i];
        EXPECT_EQ(StoredKeys::All[i], f.key) << "row " << i << ": " << f.full;
        // For puts the given name in front of the key's own text: "Velmora" gives
        // "VelmoraBOOKSAVE", and "hair/long" gives "hair/longpriceSaveKey". Keys not made from a
        // name are given an empty one and come out as their own text.
        EXPECT_EQ(f.key->For(f.of), f.full);
        EXPECT_EQ(f.key->type, f.type) << f.full;
        EXPECT_EQ(f.key->readBy, f.readBy) << f.full;
        EXPECT_FALSE(f.key->holds.empty()) << f.full;
    }
}

TEST(StoredKeysTest, KeysMadeFromTheSameNamesNeverCollide) {
    // Two keys clash when both the source of the name and the added text are equal. The same text
    // under different sources is allowed. insert reports false in its second member when the pair
    // is already there, which is what fails the check.
    std::set<std::pair<From, std::string_view>> seen;
    for (const StoredKey* key : StoredKeys::All)
        EXPECT_TRUE(seen.insert({key->from, key->name}).second) << "\"" << key->name << "\" is used twice";
    // Whole-name keys from a list (fork, timer, catalogue keys) carry no suffix of their own.
    for (const StoredKey* key : StoredKeys::All) {
        // For these sources the listed name is the whole key, as TicketsTimer is for a running
        // timer. Text added to one would move its saved value to another key.
        if (key->from == From::ForkKey || key->from == From::TimerKey || key->from == From::CatalogueKey) {
            EXPECT_TRUE(key->name.empty()) << key->holds;
        }
    }
}

TEST(StoredKeysTest, EveryReaderNamedIsAClassOfTheGame) {
    namespace fs = std::filesystem;
    std::set<std::string> headers;
    // Collects file names without their extension, so BookInformation.h counts as BookInformation.
    // It is the file name that is compared, not the class inside, so a reader needs a header named
    // after it. The test reads the source tree while running and cannot work from the binary
    // alone.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / "src"))
        if (entry.path().extension() == ".h") headers.insert(entry.path().stem().string());
    for (const StoredKey* key : StoredKeys::All) {
        std::string_view rest = key->readBy;
        while (!rest.empty()) {
            // For "ProgressSaver, StoryPartToggler" the comma is at 13: the first 13 characters
            // are the reader and the rest starts at 15. With one name left, find returns npos and
            // substr takes all of it.
            const size_t comma = rest.find(", ");
            const std::string reader(rest.substr(0, comma));
            EXPECT_TRUE(headers.count(reader)) << reader << ", reader of " << key->For("…") << ", has no header";
            // npos needs its own branch to end the loop: npos + 2 wraps round to 1, and the name
            // would be checked again without its first letter.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
        }
    }
}
