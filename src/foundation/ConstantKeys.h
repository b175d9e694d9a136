/*
 * Turns one hand-written list per enumeration into numbered values and, through a name table, into
 * the text that goes with them. The lists are macros taking two macro arguments, so the same list
 * can be expanded as enumerators here and as names for the tables. NamesOf hands out the table of
 * an enumeration, and IsDefined, NameOf, ToString and TryParse work from that table alone, so they
 * need no code per enumeration. Going from value to text is an offset from the table's first
 * number; going from text to value passes through TryParseNumber. The preferences key names are
 * borrowed from StoredKeys rather than spelled again.
 */
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/StoredKeys.h"
#include "platform/core/Containers.h"

// Every list below is written once: the enumerations and their name tables are both expanded
// from it, so a name and its number can never drift apart. FIRST carries the list's first
// number; the rest follow contiguously.
#define VELMORA_CHARACTERS(FIRST, X) \
    FIRST(Velmora, 0) X(Dimitriy) X(Vanessa) X(Mateo) X(Knopa) X(Nurse) X(Granny) X(Doctor) \
    X(Vanessa_nude) X(Smile) X(Vanessa_young) X(Dimitriy_young) X(Ingrid) X(Isabella) \
    X(Taxi_driver) X(Charlie) X(Jacqueline) X(Nastia) X(Tracy) X(Blondie) X(Liam) X(Joe) X(Lu) \
    X(Dimitriy_nude) X(Tom) X(Magnut_old) X(Librarian) X(Jim) X(Guard) X(Emily) X(Green) \
    X(Tom_young) X(John_young) X(Victor_young) X(Melissa) X(Magnut_young) X(Magnut_adult) \
    X(Tom_old) X(John_old) X(Victor_adult) X(Victor_old) X(Melissa_adult) X(Amanda) X(Jen) \
    X(Jen_mask) X(Smile_dad) X(Granny_Z) X(Tracy_red) X(Trader) X(Granny_park) X(Dad) X(Jul) \
    X(Fat_man) X(Woman) X(Cop) X(Judge) X(None) X(Velmora_y) X(Tracy_y) X(Knopa_y) \
    X(Jacqueline_y) X(Nastia_y) X(Knopa_dress) X(Nastia_combi) X(Tracy_dress)

// Numbering starts at 1, so a zero-initialized Emotions is no listed emotion and IsDefined rejects
// it. Near twins such as flirting and flirt, or arrogance and arrogant, are separate values, and
// text has to match one of them exactly.
#define VELMORA_EMOTIONS(FIRST, X) \
    FIRST(confusion, 1) X(surprise_positive) X(surprise_negative) X(fear) X(interest) \
    X(disappointment) X(sad) X(smiling) X(embarrassment) X(delight) X(anger) X(aggression) \
    X(normal) X(brooding) X(fun) X(disgust) X(disturbance) X(silent_agreement) X(flirting) \
    X(dreaminess) X(mobile_talk_lively) X(mobile_talk_dreaminess) X(mobile_talk_agressive) \
    X(mobile_talk_ironic) X(mobile_talk_listen) X(wet_smile) X(latent_anger) X(sorrow) \
    X(suffering) X(surprise) X(wish) X(happiness) X(ironic) X(suspicion) X(contempt) \
    X(ultimatum) X(mobile_talk_smiling) X(wide_smile_mobile_talk) X(despair) \
    X(mobile_talk_suspicion) X(anxiety) X(kind_look) X(nervous) X(cold_view) X(curiosity) \
    X(arrogance) X(compassion) X(hope) X(talk_mobile) X(laugh_angry) X(cry) X(upset) \
    X(displeasure) X(pain) X(feigned_courtesy) X(cunning) X(silent_question) X(tension) \
    X(supplication) X(sleep) X(exultation) X(exhausted) X(serious) X(pleased) X(distrub) \
    X(excuse) X(strict) X(smirk) X(arrogant) X(flirt) X(sad_phone_lipsing) X(mobile_talking)

// Neighbouring day and night pictures come in no fixed order: OP_kitchen_night_wide is 4 and its
// day picture 5, while OP_kitchen2_day is 6 and its night picture 7. One can't be reached from the
// other by adding or subtracting 1; name the value instead. Inserting an entry in the middle
// renumbers everything after it, so new ones belong at the end.
#define VELMORA_BACKGROUNDS(FIRST, X) \
    FIRST(OP_Velmora_stair_night, 0) X(OP_Velmora_stair_day) X(OP_photo_album) \
    X(OP_opened_album) X(OP_kitchen_night_wide) X(OP_kitchen_day_wide) X(OP_kitchen2_day) \
    X(OP_kitchen2_night) X(OP_incoming_call) X(OP_door_opened_night_wide) \
    X(OP_door_opened_day_wide) X(OP_door_closed_night_wide) X(OP_door_closed_day_wide) \
    X(OP_attic) X(OP_Velmora_bedroom_night_wide) X(OP_Velmora_bedroom_morning_wide) \
    X(OP_basket) X(OP_DV_house1_night_wide) X(OP_DV_living_room_1_day_wide) \
    X(OP_knopas_room_day) X(OP_knopas_room_night) X(OP_DV_window_day) X(OP_DV_window_night) \
    X(OP_DV_secret_door_night_wide) X(OP_DV_secret_door_day_wide) \
    X(OP_DV_living_room_night_wide) X(OP_DV_house_day_wide) X(OP_Mateo_house_day) \
    X(OP_Mateo_house_night) X(OP_Velmoras_house_day) X(OP_Velmoras_house_night) \
    X(OP_Velmoras_backyard_day) X(OP_Velmoras_backyard_night) X(OP_porch_gift) X(OP_box_table) \
    X(OP_box_opened) X(OP_Mateos_kitchen_day) X(OP_Mateos_kitchen_night) X(OP_cafe_exterior) \
    X(OP_cafe_inside) X(OP_car) X(OP_DV_house_day) X(OP_DV_house_night) X(OP_opened_album_2) \
    X(OP_opened_album_3) X(OP_suburb_day) X(OP_suburb_night) X(OP_porch_letter_day) \
    X(OP_Velmoras_livingroom_day) X(OP_Velmoras_livingroom_night) \
    X(OP_Velmora_kitchen_day_wide) X(OP_Velmora_kitchen_night_wide) \
    X(OP_night_street_emergemcy) X(OP_hospital_outside_day) X(OP_hospital_outside_night) \
    X(OP_hospital_recept_inside_day) X(OP_hospital_recept_inside_night) X(OP_hospital_room_day) \
    X(OP_hospital_room_night) X(OP_DV_backyard_day) X(OP_DV_backyard_night) \
    X(OP_DV_kitchen_day) X(OP_DV_kitchen_night) X(OP_DV_vanes_bedroom_day) \
    X(OP_DV_vanes_bedroom_night) X(OP_car_bw) X(OP_Velmora_bathroom_day) X(OP_note_rose) \
    X(OP_incoming_call_Dimitrii) X(OP_porch_note_day) X(OP_letter_table) X(OP_velvet_box) \
    X(OP_velvet_box_open) X(OP_scroll_closed_table) X(OP_scroll_open_table) X(OP_suburb_day_1) \
    X(OP_suburb_night_1) X(OP_hospital_back_door_day) X(OP_hospital_back_door_night) \
    X(OP_DV_living_room_1_night_wide) X(OP_Vanessa_cloth_shop_inside) \
    X(OP_Velmora_dining_room_night) X(OP_wardrobe_sign) \
    X(OP_Velmoras_livingroom_2_wardrobe_day) X(OP_Velmora_box_toys_attic) \
    X(OP_Velmoras_wardrobe_inside) X(OP_wardrobe_keyhole) X(OP_Velmora_dining_room_night2) \
    X(OP_Velmoras_livingroom_sofa_day) X(OP_Velmoras_livingroom_2_wardrobe_day_closed) \
    X(OP_nurse_bedroom) X(OP_Z_dining_table_night) X(OP_Velmoras_livingroom_2_wardrobe_night) \
    X(OP_Velmoras_livingroom_2_wardrobe_night_closed) X(OP_Velmoras_livingroom_sofa_night) \
    X(OP_DV_basement) X(OP_Z_broken_pot) X(OP_Z_key_floor) X(OP_hotel_outside) \
    X(OP_hotel_inside_bed) X(OP_hotel_inside) X(OP_conference_hall_inside) X(OP_Smile_flat) \
    X(OP_incoming_call_Mateo) X(OP_Dimitrii_bedroom_day) X(OP_mom_remember_blackwhite) \
    X(OP_attic_portraite) X(OP_attic_ramka) X(OP_Dimitrii_bedroom_night) \
    X(OP_flower_store_outside_day) X(OP_roses_3_157) X(OP_pions_3_157) X(OP_ryba_3_278) \
    X(OP_sushi_3_278) X(OP_stake_3_278) X(OP_hospital_outside_night_taxi) X(OP_bushes_night) \
    X(OP_Z_pot) X(OP_breakfast_7_70) X(OP_croissant_7_70) X(OP_pancakes_7_70)

#define VELMORA_REFLECTED_LIGHT(FIRST, X) \
    FIRST(def, 0) X(blue) X(yellow)

// The spelling of an entry is also the text TryParse compares with, so changing Choise here would
// stop text that says "Choise" from matching.
#define VELMORA_PHRASE_TYPES(FIRST, X) \
    FIRST(Thought, 0) X(Speech) X(Author) X(Choise) X(Npc) X(Button) X(Other)

#define VELMORA_REWARD_BUTTONS(FIRST, X) \
    FIRST(Free, 0) X(AD) X(Purchase) X(SkinChanger)

// Each name is a whole preferences key (StoredKeys::ForkValue adds an empty ending), so renaming
// one leaves the value already saved under the old name unread.
#define VELMORA_STORY_VARIANT_KEYS(FIRST, X) \
    FIRST(VanessaKnowsAboutKey, 0) X(ExtinguisherVersusFight) \
    X(DimitriyKnowsAboutVelmoraDreams)

// The names double as the language codes kept under StoredKeys::Language, so they have to stay as
// short and upper-case as they are for a stored "EN" to match.
#define VELMORA_LANGUAGES(FIRST, X) \
    FIRST(RU, 0) X(EN) X(ES)

// A name here is the front half of several keys: Book_1 gives "Book_1_scene", "Book_1_music",
// "Book_1_line" and "Book_1_paid", and by itself the key of the story part. Renaming a slot would
// detach all of these from a player's save at once.
#define VELMORA_SAVER_KEYS(FIRST, X) \
    FIRST(Book_1, 0) X(Book_2)

// As with the forks, the name alone is the key of the running countdown, so it is fixed by the
// saves.
#define VELMORA_TIMER_KEYS(FIRST, X) \
    FIRST(TicketsTimer, 0) X(RewardedTimer)

// Shared constants and enumerations of the game. The value names are also used as text (node,
// animation and picture names, preferences keys, language codes), so names and numbers are fixed.
struct ConstantKeys {
    // Nothing here belongs to an object: the members are types, constants and static functions,
    // and the struct is only their scope.
    ConstantKeys() = delete;

// Only the first entry gets an explicit number and the language counts on from there: the emotions
// expand to "confusion = 1, surprise_positive, surprise_negative," which makes them 1, 2 and 3.
// The trailing comma is legal in an enumeration.
#define VELMORA_ENUM_FIRST(name, value) name = value,
#define VELMORA_ENUM_NEXT(name) name,
    // None is an ordinary entry in the middle of the list, with number 56, so a zero-initialized
    // Characters means Velmora and not "nobody".
    enum class Characters : int32_t { VELMORA_CHARACTERS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class Emotions : int32_t { VELMORA_EMOTIONS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class Backgrounds : int32_t { VELMORA_BACKGROUNDS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class ReflectedLight : int32_t { VELMORA_REFLECTED_LIGHT(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class PhraseTypes : int32_t { VELMORA_PHRASE_TYPES(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class RewardButtons : int32_t { VELMORA_REWARD_BUTTONS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class StoryVariantKeys : int32_t { VELMORA_STORY_VARIANT_KEYS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class Languages : int32_t { VELMORA_LANGUAGES(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class SaverKeys : int32_t { VELMORA_SAVER_KEYS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
    enum class TimerKeys : int32_t { VELMORA_TIMER_KEYS(VELMORA_ENUM_FIRST, VELMORA_ENUM_NEXT) };
#undef VELMORA_ENUM_FIRST
#undef VELMORA_ENUM_NEXT

    // Durations (seconds), the chapter reward (crystals) and the shared preferences keys.
    struct GlobalKeys {
        GlobalKeys() = delete;
        static constexpr int ChapterReward = 6;
        static constexpr float CharacterMovingDuration = 0.25f;
        static constexpr float PreMessageDelay = 0.3f;
        static constexpr float FadingDuration = 0.35f;
        static constexpr float SceneLoadFadingDuration = 1.0f;
        static constexpr float AnimationMixDuration = 1.0f;
        static constexpr float BackgroundMoveDuration = 3.0f;
        // Compared with the integer quotient height / width, so it only separates 1 from 2: a 1080
        // by 1920 screen gives 1 and stores 0, a 1080 by 2400 screen gives 2 and stores 1.
        static constexpr float WideResolutionCoefficient = 1.65f;
        // The keys themselves are described in StoredKeys.
        static constexpr std::string_view CrystalsSaveKey = StoredKeys::Crystals.name;
        static constexpr std::string_view TicketsSaveKey = StoredKeys::Tickets.name;
        static constexpr std::string_view LanguageSaveKey = StoredKeys::Language.name;
        // The stored number reads the other way round from the name: 1 marks a tall screen, and
        // ScreenShape::WideScreen is true for 0.
        static constexpr std::string_view WideResolutionKey = StoredKeys::WideScreen.name;
        static constexpr std::string_view TutorialPassed = StoredKeys::TutorialPassed.name;
        // This and SavedMusic are endings, not whole keys: a progress slot's name has to come
        // first, as in "Book_1" + "_scene". The other keys here are complete.
        static constexpr std::string_view SavedScene = StoredKeys::SlotScene.name;
        static constexpr std::string_view SavedMusic = StoredKeys::SlotMusic.name;
    };

    // The names of one enumeration: value `first + i` is called names[i]. Parsing runs for
    // every enumeration field of every loaded unit, hence the hash table.
    struct NameTable {
        // The number of names[0]: 0 for most lists, 1 for Emotions.
        int32_t first = 0;
        // A view that owns nothing, so the array of names has to outlive the table.
        std::span<const std::string_view> names;
        platform::FixedNameTable lookup;
        NameTable(int32_t first, std::span<const std::string_view> names)
            : first(first), names(names), lookup(names) {}
    };
    // Defined for every enumeration above.
    template <class E>
    static const NameTable& NamesOf();

    // The subtraction is done in 64 bits because a value cast from any int32_t may arrive here,
    // and the lowest one minus 1 would overflow 32 bits. The result stays signed so that Emotions
    // 0 gives -1 and fails the first test, instead of wrapping to a huge index.
    template <class E>
    static bool IsDefined(E value) {
        const NameTable& t = NamesOf<E>();
        const int64_t i = static_cast<int64_t>(static_cast<int32_t>(value)) - t.first;
        return i >= 0 && i < static_cast<int64_t>(t.names.size());
    }
    // The value's name; empty for a number outside the list.
    template <class E>
    static std::string_view NameOf(E value) {
        // This check is what keeps the index below within the names; after it the 32-bit
        // subtraction can't overflow either. Emotions::fear is 4, so it reads names[3].
        if (!IsDefined(value)) return {};
        const NameTable& t = NamesOf<E>();
        return t.names[static_cast<size_t>(static_cast<int32_t>(value) - t.first)];
    }
    // The value's name; a number outside the list is written in decimal ("0" for Emotions 0).
    template <class E>
    static std::string ToString(E value) {
        // A decimal result can't be mistaken for a listed name, since an enumerator never starts
        // with a digit or a minus sign.
        if (IsDefined(value)) return std::string(NameOf(value));
        return std::to_string(static_cast<int32_t>(value));
    }
    // Exact, case-sensitive match of a value name; `value` is left alone when nothing matches.
    template <class E>
    static bool TryParse(std::string_view name, E& value) {
        // The match goes into a local first, so a failed parse can't disturb the caller's value,
        // which may hold a default.
        int32_t number = 0;
        if (!TryParseNumber(NamesOf<E>(), name, number)) return false;
        value = static_cast<E>(number);
        return true;
    }

private:
    // Works on the table and a plain number, so one body serves all the enumerations. TryParse
    // casts the number without checking or shifting it, so it has to include the table's first
    // number: "sad" is names[6] of Emotions and must come back as 7.
    static bool TryParseNumber(const NameTable& table, std::string_view name, int32_t& number);
};

// These declarations have to be seen before any code uses the tables, or the compiler would settle
// on the general template, which has no body. A new enumeration needs its list, its enum line and
// a specialization here. The table is returned by reference and has to outlive the call, because
// NameOf returns a view of its text.
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::Characters>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::Emotions>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::Backgrounds>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::ReflectedLight>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::PhraseTypes>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::RewardButtons>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::StoryVariantKeys>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::Languages>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::SaverKeys>();
template <> const ConstantKeys::NameTable& ConstantKeys::NamesOf<ConstantKeys::TimerKeys>();
