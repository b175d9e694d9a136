#include "foundation/ConstantKeys.h"

#include <cstring>

#define VELMORA_NAME_FIRST(name, value) #name,
#define VELMORA_NAME_NEXT(name) #name,
#define VELMORA_FIRST_VALUE(name, value) value
#define VELMORA_SKIP(name)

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

ConstantKeys::NameTable::NameTable(int32_t firstValue, std::span<const std::string_view> valueNames)
    : first(firstValue), names(valueNames) {
    size_t size = 8;
    while (size < names.size() * 2) size *= 2;
    slots.assign(size, kEmptySlot);
    for (size_t i = 0; i < names.size(); ++i) {
        size_t at = Hash(names[i]) & (size - 1);
        while (slots[at] != kEmptySlot) at = (at + 1) & (size - 1);
        slots[at] = static_cast<uint16_t>(i);
    }
}

// FNV-1a: names are short, and a call costs more than the hash.
size_t ConstantKeys::NameTable::Hash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool ConstantKeys::TryParseNumber(const NameTable& table, std::string_view name, int32_t& number) {
    const size_t mask = table.slots.size() - 1;
    for (size_t at = NameTable::Hash(name) & mask;; at = (at + 1) & mask) {
        const uint16_t i = table.slots[at];
        if (i == NameTable::kEmptySlot) return false;
        const std::string_view candidate = table.names[i];
        if (candidate.size() == name.size() && std::memcmp(candidate.data(), name.data(), name.size()) == 0) {
            number = table.first + static_cast<int32_t>(i);
            return true;
        }
    }
}
