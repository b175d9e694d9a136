/*
 * Builds one name table per enumeration by expanding its list twice, first into strings and then
 * into the starting number, and turns a name back into its number.
 */
#include "foundation/ConstantKeys.h"

#define VELMORA_NAME_FIRST(name, value) #name,
#define VELMORA_NAME_NEXT(name) #name,
#define VELMORA_FIRST_VALUE(name, value) value
// Drops the entries after FIRST, so the whole list shrinks to its starting number, 1 for Emotions.
#define VELMORA_SKIP(name)

// Both objects are static: the table keeps a span over the array, and callers keep references to
// the table.
#define VELMORA_DEFINE_TABLE(Enum, LIST)                                                           \
    template <>                                                                                    \
    const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::Enum>() {                   \
        static constexpr std::string_view names[] = {LIST(VELMORA_NAME_FIRST, VELMORA_NAME_NEXT)}; \
        static const NameTable table(LIST(VELMORA_FIRST_VALUE, VELMORA_SKIP), names);              \
        return table;                                                                              \
    }

VELMORA_DEFINE_TABLE(Characters, VELMORA_CHARACTERS)
VELMORA_DEFINE_TABLE(Emotions, VELMORA_EMOTIONS)
VELMORA_DEFINE_TABLE(Backgrounds, VELMORA_BACKGROUNDS)
VELMORA_DEFINE_TABLE(ReflectedLight, VELMORA_REFLECTED_LIGHT)
VELMORA_DEFINE_TABLE(PhraseTypes, VELMORA_PHRASE_TYPES)
VELMORA_DEFINE_TABLE(RewardButtons, VELMORA_REWARD_BUTTONS)
VELMORA_DEFINE_TABLE(StoryVariantKeys, VELMORA_STORY_VARIANT_KEYS)
VELMORA_DEFINE_TABLE(Languages, VELMORA_LANGUAGES)
VELMORA_DEFINE_TABLE(SaverKeys, VELMORA_SAVER_KEYS)
VELMORA_DEFINE_TABLE(TimerKeys, VELMORA_TIMER_KEYS)

bool ConstantKeys::TryParseNumber(const NameTable& table, std::string_view name, int32_t& number) {
    // Find gives a position, negative for no match; `fear` is at 3 in Emotions, so its number is 1
    // + 3 = 4.
    const int i = table.lookup.Find(name);
    if (i < 0) return false;
    number = table.first + i;
    return true;
}
