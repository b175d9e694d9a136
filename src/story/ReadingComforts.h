#pragma once
#include <array>
#include <cstddef>

#include "foundation/StoredKeys.h"

// The reader's comforts: how the chapter scene helps a player beyond the game's own design.
// Each one can be turned off, and with all of them off (the default of a fresh run context,
// which every test fixture starts from) the game plays exactly as designed. The program sets
// PlayerDefaults() before the settings menu loads; saved choices then replace them one by one,
// and a key that was never saved keeps the value already set.
struct ReadingComforts {
    enum class TextSpeed { Instant = 0, Slow = 1, Normal = 2, Fast = 3 };
    enum class TextSize { Small = 0, Medium = 1, Large = 2 };

    // Resume a chapter at the phrase last shown instead of at the start of its saved part.
    bool resumeAtLine = false;
    // The history of phrases read in this chapter (swipe down or its button).
    bool history = false;
    // The auto and skip buttons of the chapter scene.
    bool autoAndSkip = false;
    // Letters appear one by one at this speed; Instant shows the phrase at once.
    TextSpeed textSpeed = TextSpeed::Instant;
    // Medium is the designed size.
    TextSize textSize = TextSize::Medium;
    // A cue shows when the story waits for a tap, and a tap made while it was about to wait is
    // kept until it is ready.
    bool tapCue = false;

    static ReadingComforts AsDesigned() { return {}; }
    static ReadingComforts PlayerDefaults() {
        ReadingComforts comforts;
        comforts.resumeAtLine = true;
        comforts.history = true;
        comforts.autoAndSkip = true;
        comforts.textSpeed = TextSpeed::Normal;
        comforts.tapCue = true;
        return comforts;
    }

    // The saved choices, one preferences key each (integers: 0/1, or the enumeration's value).
    enum class Field { ResumeAtLine, History, AutoAndSkip, TextSpeed, TextSize, TapCue };
    static constexpr size_t FieldCount = 6;
    static constexpr std::array<const char*, FieldCount> SAVE_KEYS{
        StoredKeys::ComfortResumeAtLine.name.data(), StoredKeys::ComfortHistory.name.data(),
        StoredKeys::ComfortAutoAndSkip.name.data(),  StoredKeys::ComfortTextSpeed.name.data(),
        StoredKeys::ComfortTextSize.name.data(),     StoredKeys::ComfortTapCue.name.data()};
    using FieldSet = std::array<bool, FieldCount>;

    // `base` with each saved choice in its place; a key never saved, or holding a value that
    // is no choice, keeps `base`'s value. `saved`, when given, tells which keys were read.
    static ReadingComforts Loaded(const ReadingComforts& base, FieldSet* saved = nullptr);
    // Writes the choices of `fields` (the others' keys are left as they are).
    static void Save(const ReadingComforts& comforts, const FieldSet& fields);
    // The field's value as saved.
    int ValueOf(Field field) const;
    // Sets the field from a saved value; false (and nothing changed) when it is no choice.
    bool TrySet(Field field, int value);

    friend bool operator==(const ReadingComforts&, const ReadingComforts&) = default;

    // This run's comforts (kept in the current RuntimeContext).
    static ReadingComforts& Current();
    // Set by --comforts off: the run plays as designed and the saved choices are kept unchanged.
    static bool& OffForThisRun();
};
