/*
 * Keeps the run's comforts in the runtime context and converts each field to and from one saved
 * integer. Loaded and Save walk the fields by number and pair Field i with SAVE_KEYS[i], so the
 * enumeration and the key array must stay in the same order. Stored values enter through TrySet,
 * which refuses those out of range.
 */
#include "story/ReadingComforts.h"

#include "platform/core/RuntimeContext.h"
#include "platform/store/PlayerPrefs.h"

namespace {
struct ComfortsState {
    ReadingComforts comforts;
    bool offForThisRun = false;
};
}  // namespace

ReadingComforts& ReadingComforts::Current() {
    return platform::RuntimeContext::State<ComfortsState>().comforts;
}

bool& ReadingComforts::OffForThisRun() {
    return platform::RuntimeContext::State<ComfortsState>().offForThisRun;
}

int ReadingComforts::ValueOf(Field field) const {
    switch (field) {
        case Field::ResumeAtLine: return resumeAtLine;
        case Field::History: return history;
        case Field::AutoAndSkip: return autoAndSkip;
        case Field::TextSpeed: return static_cast<int>(textSpeed);
        case Field::TextSize: return static_cast<int>(textSize);
        case Field::TapCue: return tapCue;
    }
    return 0;
}

bool ReadingComforts::TrySet(Field field, int value) {
    const bool flag = value == 1;
    switch (field) {
        case Field::ResumeAtLine:
        case Field::History:
        case Field::AutoAndSkip:
        case Field::TapCue:
            // Past this check, a false flag can only mean 0; without it a stored 2 would silently
            // switch the comfort off.
            if (value != 0 && value != 1) return false;
            (field == Field::ResumeAtLine ? resumeAtLine
             : field == Field::History    ? history
             : field == Field::AutoAndSkip ? autoAndSkip
                                           : tapCue) = flag;
            return true;
        case Field::TextSpeed:
            // Checked before the cast, so 0 to 3 pass and 4 is refused. A speed added after Fast
            // needs this bound moved.
            if (value < 0 || value > static_cast<int>(TextSpeed::Fast)) return false;
            textSpeed = static_cast<TextSpeed>(value);
            return true;
        case Field::TextSize:
            if (value < 0 || value > static_cast<int>(TextSize::Large)) return false;
            textSize = static_cast<TextSize>(value);
            return true;
    }
    return false;
}

ReadingComforts ReadingComforts::Loaded(const ReadingComforts& base, FieldSet* saved) {
    ReadingComforts comforts = base;
    for (size_t i = 0; i < FieldCount; ++i) {
        const bool has = platform::PlayerPrefs::HasKey(SAVE_KEYS[i]);
        bool used = false;
        // The fallback of -1 is out of range for every field, so TrySet refuses it and the base
        // value stays.
        if (has) used = comforts.TrySet(static_cast<Field>(i), platform::PlayerPrefs::GetInt(SAVE_KEYS[i], -1));
        // True only for an accepted value: a key that exists but holds a refused one is reported
        // like a missing key.
        if (saved) (*saved)[i] = used;
    }
    return comforts;
}

void ReadingComforts::Save(const ReadingComforts& comforts, const FieldSet& fields) {
    for (size_t i = 0; i < FieldCount; ++i)
        if (fields[i]) platform::PlayerPrefs::SetInt(SAVE_KEYS[i], comforts.ValueOf(static_cast<Field>(i)));
}
