#include "foundation/ConstantKeys.h"

#include <algorithm>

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
    sorted.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) sorted.emplace_back(names[i], first + static_cast<int32_t>(i));
    std::sort(sorted.begin(), sorted.end());
}

bool ConstantKeys::TryParseNumber(const NameTable& table, std::string_view name, int32_t& number) {
    auto it = std::lower_bound(table.sorted.begin(), table.sorted.end(), name,
                               [](const auto& entry, std::string_view n) { return entry.first < n; });
    if (it == table.sorted.end() || it->first != name) return false;
    number = it->second;
    return true;
}
