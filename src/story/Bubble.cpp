/*
 * Puts a phrase and a speaker's name into a bubble's labels. TypePhrase sets the font size, fits
 * the height to the whole phrase and then hands the text to a Typewriter, which is created on
 * first need and reused; ShowPhrase changes only the text. Font size and height are derived from
 * the design values remembered once, so repeated phrases don't compound their changes.
 */
#include "story/Bubble.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITree.h"
#include "story/Typewriter.h"

using C = ConstantKeys::Characters;

void Bubble::ShowPhrase(std::string_view phrase) {
    // Kept even when the label is missing, so Phrase() still answers with the latest text.
    _fullPhrase = phrase;
    if (!_phrase) {
        platform::Log::Warning("Bubble \"" + node().name() + "\" has no phrase text; the phrase is not shown");
        return;
    }
    // Once a Typewriter exists, whole phrases go through it too, so the label has a single writer.
    if (Typewriter* writer = _typewriter.get())
        writer->ShowWhole(std::string(phrase));
    else
        _phrase->SetText(phrase);
}

void Bubble::TypePhrase(std::string_view phrase, float lettersPerSecond, ReadingComforts::TextSize size) {
    _fullPhrase = phrase;
    if (!_phrase) {
        platform::Log::Warning("Bubble \"" + node().name() + "\" has no phrase text; the phrase is not shown");
        return;
    }
    // The order matters: the design is read before the font size is overwritten, and the new size
    // is set before FitNow measures with it.
    RememberDesign();
    _phrase->SetFontSize(FontSizeFor(_designedFontSize, size));
    FitNow();
    // At speed zero no Typewriter is created just to show text at once, but one that already
    // exists still gets the phrase.
    if (lettersPerSecond <= 0 && !_typewriter) {
        _phrase->SetText(phrase);
        return;
    }
    if (Typewriter* writer = Writer()) writer->Type(std::string(phrase), lettersPerSecond);
}

bool Bubble::CompleteTyping() {
    Typewriter* writer = _typewriter.get();
    return writer && writer->Complete();
}

bool Bubble::Typing() const {
    const Typewriter* writer = _typewriter.get();
    return writer && writer->Typing();
}

Typewriter* Bubble::Writer() {
    if (!_typewriter) {
        _typewriter = node().AddComponent<Typewriter>();
        // The label is handed over only at creation, so a _phrase assigned later does not reach
        // the existing Typewriter.
        _typewriter->SetLabel(_phrase.get());
    }
    return _typewriter.get();
}

int Bubble::FontSizeFor(int designedSize, ReadingComforts::TextSize size) {
    switch (size) {
        // A designed size of 40 gives 32.8, rounded to 33; Large gives 49.6, rounded to 50.
        case ReadingComforts::TextSize::Small: return static_cast<int>(std::lround(designedSize * 0.82f));
        case ReadingComforts::TextSize::Medium: return designedSize;
        case ReadingComforts::TextSize::Large: return static_cast<int>(std::lround(designedSize * 1.24f));
    }
    return designedSize;
}

void Bubble::RememberDesign() {
    // Only the first call with a label records anything. Reading again after a resize would take
    // the altered size as the design: 40 would become 50 at Large, then 62 on the next phrase.
    if (_designRemembered || !_phrase) return;
    _designRemembered = true;
    _designedFontSize = _phrase->fontSize();
    _designedHeight = node().rect().sizeDelta.y;
}

void Bubble::FitNow() {
    RememberDesign();
    if (!_growsToFit || !_phrase) return;
    platform::UIState own, text;
    if (!platform::UITree::StateOf(node(), own) || !platform::UITree::StateOf(_phrase->node(), text)) return;
    // The scales are divisors below, and a text area without width cannot be wrapped into; in
    // either case the bubble keeps its present height.
    if (own.scale <= 0 || text.scale <= 0 || text.rect.w <= 0) return;
    // Measured as drawn (at the screen's scale), where rounding of the font size may need a
    // pixel more than at reference size.
    const float around = own.rect.h / own.scale - text.rect.h / text.scale;
    // The wrap width is in drawn pixels to match the scaled style, and the result is divided back
    // to reference pixels. Text that doesn't wrap is measured with a width of 0.
    const float needed =
        platform::Fonts::Measure(_fullPhrase, _phrase->StyleAt(text.scale), _phrase->wrap() ? text.rect.w : 0).y /
        text.scale;
    // A pixel to spare, so rounding never puts the last line's descenders on the rim.
    const float wanted = std::max(_designedHeight, std::ceil(needed + around + 1));
    // Say the designed height is 120, the space around the text 40 and the measured text 95.5:
    // ceil(95.5 + 40 + 1) = 137, so the bubble grows. A following phrase of 20 needs only 61, and
    // the height returns to 120. The space around stays 40 between phrases only if the text area
    // stretches with the bubble.
    node().rect().sizeDelta.y = wanted;
}

void Bubble::ShowName(ConstantKeys::Characters character) {
    if (!_name) return;
    _name->SetText(platform::LocalizationTable::Localize(FindNameToView(character)));
}

void Bubble::Show() { node().SetActive(true); }
void Bubble::Hide() { node().SetActive(false); }
bool Bubble::isShown() const { return node().activeSelf(); }

// Returns localization keys, not display text, so their spelling has to match the table and need
// not resemble the enumerator: Tom gives "lesnik", while Tom_young and Tom_old give "tom". The
// views point at string literals and stay valid.
std::string_view Bubble::FindNameToView(ConstantKeys::Characters character) {
    // Some speakers share a name across looks; a few look alike but are other people
    // (Tom and Tom_young, Granny and Granny_Z, Jen and Jen_mask).
    switch (character) {
        case C::Velmora: case C::Velmora_y: return "velmora";
        case C::Dimitriy: case C::Dimitriy_young: case C::Dimitriy_nude: return "dimitriy";
        case C::Vanessa: case C::Vanessa_nude: case C::Vanessa_young: return "vanessa";
        case C::Mateo: return "mateo";
        case C::Knopa: case C::Knopa_y: case C::Knopa_dress: return "knopa";
        case C::Nurse: return "molly";
        case C::Granny: return "mary";
        case C::Doctor: return "doctor";
        case C::Smile: return "smile";
        case C::Ingrid: return "aunt";
        case C::Isabella: return "mother";
        case C::Charlie: return "charles";
        case C::Jacqueline: case C::Jacqueline_y: return "zaklin";
        case C::Nastia: case C::Nastia_y: case C::Nastia_combi: return "nastia";
        case C::Tracy: case C::Tracy_red: case C::Tracy_y: case C::Tracy_dress: return "tracy";
        case C::Blondie: return "blondi";
        case C::Liam: return "liam";
        case C::Joe: return "joe";
        case C::Lu: return "lu";
        case C::Tom: return "lesnik";
        case C::Magnut_old: case C::Magnut_young: case C::Magnut_adult: return "magnut";
        case C::Librarian: return "library";
        case C::Jim: return "jim";
        case C::Guard: return "gard";
        case C::Emily: return "emili";
        case C::Green: return "green";
        case C::Tom_young: case C::Tom_old: return "tom";
        case C::John_young: case C::John_old: return "john";
        case C::Victor_young: case C::Victor_adult: case C::Victor_old: return "schwarz";
        case C::Melissa: case C::Melissa_adult: return "melisa";
        case C::Amanda: return "amanda";
        case C::Jen: return "jenni";
        case C::Jen_mask: return "mask";
        case C::Smile_dad: return "Smile_dad";
        case C::Granny_Z: return "granny";
        case C::Trader: return "sales";
        case C::Dad: return "Velmora_dad";
        case C::Jul: return "jul";
        case C::Fat_man: return "man";
        case C::Woman: return "white";
        case C::Cop: return "cop";
        case C::Judge: return "judge";
        // Listed explicitly to mark them as nameless on purpose; the return after the switch
        // serves values outside the list.
        case C::Taxi_driver: case C::Granny_park: case C::None: return "";
    }
    return "";
}

void Bubble::CheckWiring(WiringReport& report) const {
    // Only the phrase text is required; ShowName copes without a name plate, and the Typewriter is
    // made on demand.
    report.Need(*this, _phrase.Exists(), "phrase text");
}
