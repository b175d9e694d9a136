#pragma once
#include <array>
#include <string>
#include <string_view>

// One value the game keeps in the preferences store. Players' saves hold these names, so a name
// never changes once shipped: the stored-keys test freezes every one of them, and `save-check`
// expands each over a content version to tell what a save would lose under another.
struct StoredKey {
    // What the key is made from: a fixed name, or a name taken from the content (or from one of
    // the name lists of ConstantKeys) followed by `name`.
    enum class From {
        Nothing,       // `name` is the whole key
        BookName,      // a book's name: "Velmora" + "BOOKSAVE"
        ProgressSlot,  // a progress slot, ConstantKeys::SaverKeys: "Book_1" + "_scene"
        ChapterScene,  // a chapter scene: "Book_1_Chapter_1" + "_history"
        SkinName,      // a skin's name: "hair/long" + "priceSaveKey"
        CatalogueKey,  // the skin catalogue's authored save key, whole
        ForkKey,       // a fork key, ConstantKeys::StoryVariantKeys, whole
        TimerKey,      // a timer, ConstantKeys::TimerKeys, whole
    };
    enum class Type { Int, Float, Text, Json };

    std::string_view name;    // the key, or what follows the name it is made from
    From from;
    Type type;
    std::string_view readBy;  // the classes that read it, comma-separated
    std::string_view holds;

    // The key made from `of` (a book, slot, chapter, skin, catalogue, fork or timer name).
    std::string For(std::string_view of = {}) const {
        std::string key(of);
        key += name;
        return key;
    }
};

// Every stored key of the game. A new one is a line here and a line in All, then its reader
// (docs/EXTENDING.md); its name is frozen by tests/foundation/StoredKeysTest.cpp.
namespace StoredKeys {
using From = StoredKey::From;
using Type = StoredKey::Type;

// Books and their progress slots.
inline constexpr StoredKey BookChapter{"BOOKSAVE", From::BookName, Type::Int, "BookInformation",
                                       "the book's current chapter"};
inline constexpr StoredKey BookBought{"BOOK_BUYED_SAVE", From::BookName, Type::Int, "BookInformation",
                                      "the book's highest chapter bought"};
inline constexpr StoredKey BookFinished{"BOOK_FINISHED", From::BookName, Type::Int, "BookInformation",
                                        "1 once the book's last chapter was read to its end"};
inline constexpr StoredKey SlotPart{"", From::ProgressSlot, Type::Text, "BookProgressData",
                                    "the story part the slot's chapter is in"};
inline constexpr StoredKey SlotScene{"_scene", From::ProgressSlot, Type::Text, "BookProgressData",
                                     "the slot's chapter scene"};
inline constexpr StoredKey SlotMusic{"_music", From::ProgressSlot, Type::Text, "BookProgressData",
                                     "the music playing in the slot's chapter"};
inline constexpr StoredKey SlotLine{"_line", From::ProgressSlot, Type::Json, "ProgressSaver, StoryPartToggler",
                                    "the phrase last shown, its stage and outfit"};
inline constexpr StoredKey SlotPaid{"_paid", From::ProgressSlot, Type::Json, "PaidChoices",
                                    "the choices of the current choice part already paid for"};
inline constexpr StoredKey ChapterHistory{"_history", From::ChapterScene, Type::Json, "ReadingHistory",
                                          "the phrases read in the chapter"};
inline constexpr StoredKey ChapterReadUnits{"_read_units", From::ChapterScene, Type::Json, "ReadUnits",
                                            "the units of the chapter already seen"};
inline constexpr StoredKey ForkValue{"", From::ForkKey, Type::Int, "ForkPart", "a story fork value"};

// The economy.
inline constexpr StoredKey Crystals{"Crystals_save_key", From::Nothing, Type::Int, "Wallet",
                                    "the crystal balance (20 for a new player)"};
inline constexpr StoredKey Tickets{"Tickets_save_key", From::Nothing, Type::Int, "Wallet",
                                   "the ticket balance (2 for a new player)"};
inline constexpr StoredKey RunningTimer{"", From::TimerKey, Type::Json, "Timer", "a running countdown"};
inline constexpr StoredKey TimersClockSeen{"TimersClockSeen", From::Nothing, Type::Text, "Timer",
                                           "the latest UTC moment any countdown saw"};
inline constexpr StoredKey DailyCrystals{"DailyCrystalsKey", From::Nothing, Type::Int, "CrystalsDailyData",
                                         "the rewarded-crystal grants left"};
inline constexpr StoredKey InterstitialTicks{"InterstitialTickKey", From::Nothing, Type::Int, "InterstitialAds",
                                             "the interstitial tick counter"};
inline constexpr StoredKey HeldDoubleReward{"EarnedVideoRewardKey_rew_x2", From::Nothing, Type::Int, "EarnedVideoReward",
                                            "crystals the chapter's doubling video earned, not yet collected"};
inline constexpr StoredKey HeldRewardedCrystals{"EarnedVideoRewardKey_rew_crystall", From::Nothing, Type::Int,
                                                "EarnedVideoReward",
                                                "crystals a rewarded crystals video earned, not yet collected"};

// The heroine's look.
inline constexpr StoredKey Outfit{"", From::CatalogueKey, Type::Json, "SavedSkins, StoryPartToggler",
                                  "the saved outfit"};
inline constexpr StoredKey SkinPrice{"priceSaveKey", From::SkinName, Type::Int, "SkinData",
                                     "the skin's current price"};
inline constexpr StoredKey TutorialPassed{"Tutorial_passed", From::Nothing, Type::Int, "CustomizationTutorialViewer",
                                          "the wardrobe tutorial was shown"};

// Settings, the screen and the reading comforts.
inline constexpr StoredKey MusicVolume{"MusicVolume", From::Nothing, Type::Float, "SettingsMenu",
                                       "the music slider (10 by default)"};
inline constexpr StoredKey EffectsVolume{"EffectsVolume", From::Nothing, Type::Float, "SettingsMenu",
                                         "the effects slider (10 by default)"};
inline constexpr StoredKey Language{"Language_save_key", From::Nothing, Type::Text, "SettingsMenu",
                                    "the language code, RU, EN or ES"};
inline constexpr StoredKey WideScreen{"Wide_resolutin_key", From::Nothing, Type::Int, "ScreenShape",
                                      "1 when the screen counts as tall"};
inline constexpr StoredKey ComfortResumeAtLine{"Comfort_resume_at_line", From::Nothing, Type::Int,
                                               "ReadingComforts", "resume a chapter at its line, 0 or 1"};
inline constexpr StoredKey ComfortHistory{"Comfort_history", From::Nothing, Type::Int, "ReadingComforts",
                                          "the reading history, 0 or 1"};
inline constexpr StoredKey ComfortAutoAndSkip{"Comfort_auto_and_skip", From::Nothing, Type::Int, "ReadingComforts",
                                              "the auto and skip buttons, 0 or 1"};
inline constexpr StoredKey ComfortTextSpeed{"Comfort_text_speed", From::Nothing, Type::Int, "ReadingComforts",
                                            "the text speed, ReadingComforts::TextSpeed"};
inline constexpr StoredKey ComfortTextSize{"Comfort_text_size", From::Nothing, Type::Int, "ReadingComforts",
                                           "the text size, ReadingComforts::TextSize"};
inline constexpr StoredKey ComfortTapCue{"Comfort_tap_cue", From::Nothing, Type::Int, "ReadingComforts",
                                         "the tap cue, 0 or 1"};

inline constexpr std::array All{
    &BookChapter,       &BookBought,     &BookFinished,     &SlotPart,         &SlotScene,          &SlotMusic,
    &SlotLine,          &SlotPaid,       &ChapterHistory,   &ChapterReadUnits,   &ForkValue,
    &Crystals,          &Tickets,        &RunningTimer,     &TimersClockSeen,  &DailyCrystals,      &InterstitialTicks,
    &HeldDoubleReward,  &HeldRewardedCrystals,
    &Outfit,            &SkinPrice,      &TutorialPassed,   &MusicVolume,        &EffectsVolume,
    &Language,          &WideScreen,     &ComfortResumeAtLine, &ComfortHistory,  &ComfortAutoAndSkip,
    &ComfortTextSpeed,  &ComfortTextSize, &ComfortTapCue,
};
}  // namespace StoredKeys
