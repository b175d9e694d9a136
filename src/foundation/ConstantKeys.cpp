/*
 * Builds a table of names for each listed enumeration from the same list macro that names its
 * values, and turns names into numbers through it. For a name that matches nothing, it finds the
 * nearest known one by edit distance and words a message around it.
 */
#include "foundation/ConstantKeys.h"

#define VELMORA_NAME_FIRST(name, value) #name,
#define VELMORA_NAME_NEXT(name) #name,
// Each list is expanded twice, once into its names and once into just its first value. A list that
// starts with A at 3 and goes on with B gives the names "A", "B" and the value 3.
#define VELMORA_FIRST_VALUE(name, value) value
#define VELMORA_SKIP(name)

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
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
    const int i = table.lookup.Find(name);
    if (i < 0) return false;
    // Values are taken to be consecutive: with a first value of 3, index 1 is 4. On an unknown
    // name the output is left untouched.
    number = table.first + i;
    return true;
}

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Levenshtein distance in a single row, ignoring ASCII case: after pass i, row[j] is the cost of
// turning the first i bytes of a into the first j of b. The value about to be overwritten is saved
// in diagonal for the next column.
size_t Distance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string_view ConstantKeys::ClosestOf(const std::vector<std::string_view>& names, std::string_view name) {
    // A third of the name may be off, so "Dimitry" finds "Dimitriy" but "Bob" finds nothing.
    const size_t allowed = std::max<size_t>(1, name.size() / 3);
    std::string_view best;
    // Starting one above the allowance makes the strict comparison below do two jobs: it refuses
    // anything too far off, and it keeps the earlier name on a tie.
    size_t bestDistance = allowed + 1;
    for (std::string_view candidate : names) {
        const size_t d = Distance(candidate, name);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

std::string ConstantKeys::DescribeUnknownOf(const std::vector<std::string_view>& names, std::string_view name,
                                            std::string_view label) {
    std::string text = "\"" + std::string(name) + "\" is not a value of " + std::string(label);
    // An empty result means nothing was close enough, so no suggestion is added.
    if (std::string_view close = ClosestOf(names, name); !close.empty())
        text += " (did you mean \"" + std::string(close) + "\"?)";
    // The long lists (characters, emotions, backgrounds) are in content/README.md.
    if (names.size() > 24) return text + "; the built-in names are listed in content/README.md";
    text += "; the values are ";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + std::string(names[i]);
    return text;
}
