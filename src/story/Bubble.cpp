#include "story/Bubble.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"

using C = ConstantKeys::Characters;

void Bubble::ShowPhrase(std::string_view phrase) {
    if (!_phrase) {
        platform::Log::Warning("Bubble \"" + node().name() + "\" has no phrase text; the phrase is not shown");
        return;
    }
    _phrase->SetText(phrase);
}

void Bubble::ShowName(ConstantKeys::Characters character) {
    if (!_name) return;
    _name->SetText(platform::LocalizationTable::Localize(FindNameToView(character)));
}

void Bubble::Show() { node().SetActive(true); }
void Bubble::Hide() { node().SetActive(false); }
bool Bubble::isShown() const { return node().activeSelf(); }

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
        case C::Taxi_driver: case C::Granny_park: case C::None: return "";
    }
    return "";
}
