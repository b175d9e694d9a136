/*
 * Routes each phrase to the bubble of its type and remembers that bubble as the active one, which
 * ShowsPhrase, Typing, CompleteTyping and HideBubble then act on. Phrases and choice boxes both go
 * through SetActiveBubble, so whichever came last is the active one. The push-up prompt has its
 * own show and hide and leaves the active bubble as it is.
 */
#include "story/PhraseViewer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "story/ReadingComforts.h"
#include "story/SkinChangerButton.h"
#include "story/Typewriter.h"

using T = ConstantKeys::PhraseTypes;

Bubble* PhraseViewer::BubbleFor(ConstantKeys::PhraseTypes type) const {
    switch (type) {
        case T::Thought: return _thought.get();
        case T::Speech: case T::Npc: return _speech.get();
        case T::Author: return _author.get();
        case T::Choise: return _variant.get();
        case T::Button: return _button.get();
        case T::Other: return _other.get();
    }
    // Negative numbers are not phrase types either; they get the catch-all like the rest.
    return _other.get();
}

void PhraseViewer::SetActiveBubble(ConstantKeys::PhraseTypes type) {
    // Replaced even when the type has no bubble: ShowsPhrase is then false and HideBubble does
    // nothing. A former bubble has to be hidden before this call, while it is still the active
    // one.
    _activeBubble = BubbleFor(type);
    if (_activeBubble)
        _activeBubble->Show();
    else
        platform::Log::Warning("PhraseViewer has no bubble for phrase type " + ConstantKeys::ToString(type));
}

void PhraseViewer::ViewStandartUnit(ConstantKeys::PhraseTypes type, std::string_view phrase,
                                    ConstantKeys::Characters character) {
    if (phrase.empty()) return;
    SetActiveBubble(type);
    Bubble* bubble = _activeBubble.get();
    if (!bubble) return;
    // Read anew for each phrase, so a changed speed or size applies from the next phrase on.
    const ReadingComforts& comforts = ReadingComforts::Current();
    bubble->TypePhrase(phrase, Typewriter::LettersPerSecond(comforts.textSpeed), comforts.textSize);
    // Compares the bubble itself, not the phrase type, to leave the narrator box without a name.
    if (bubble != _author.get()) bubble->ShowName(character);
}

bool PhraseViewer::ShowsPhrase() const {
    const Bubble* bubble = _activeBubble.get();
    // HideBubble keeps the pointer, so a non-null active bubble may still be hidden; both tests
    // are needed.
    return bubble && bubble->isShown();
}

// ShowsPhrase comes first because it also guards the dereference against a null active bubble.
bool PhraseViewer::Typing() const { return ShowsPhrase() && _activeBubble->Typing(); }

bool PhraseViewer::CompleteTyping() { return ShowsPhrase() && _activeBubble->CompleteTyping(); }

void PhraseViewer::HideBubble() {
    if (_activeBubble) _activeBubble->Hide();
}

void PhraseViewer::ViewVariableUnit() { SetActiveBubble(T::Choise); }

void PhraseViewer::ViewPushUp(std::string_view text) {
    if (!_pushUp) {
        platform::Log::Warning("PhraseViewer has no push-up bubble; the prompt is not shown");
        return;
    }
    _pushUp->Show();
    _pushUp->ShowPhrase(text);
}

void PhraseViewer::HidePushUp() {
    if (_pushUp) _pushUp->Hide();
}

void PhraseViewer::ShowSkinChangePanel(int price, SkinChangerButton* button, const std::string& FbKey) {
    HideBubble();
    SkinChangerPanel* panel = _skinChangePanel.get();
    if (!panel || !button) {
        platform::Log::Error("PhraseViewer: no outfit panel to confirm an outfit with");
        return;
    }
    panel->node().SetActive(true);
    // The target part is read from the button, so its NextPartIndex must be set before the panel
    // is opened.
    panel->Init(price, button->NextPartIndex, FbKey);
    panel->InitSkinChangerButton(button);
}

// The outfit panel is not reported here; its absence shows up only as the error
// ShowSkinChangePanel logs.
void PhraseViewer::CheckWiring(WiringReport& report) const {
    report.Need(*this, _speech.Exists(), "speech bubble");
    report.Need(*this, _thought.Exists(), "thought bubble");
    report.Need(*this, _author.Exists(), "narrator bubble");
    report.Need(*this, _variant.Exists(), "choice bubble");
    report.Need(*this, _pushUp.Exists(), "push-up bubble");
    report.Need(*this, _button.Exists(), "button bubble");
    report.Need(*this, _other.Exists(), "catch-all bubble");
}
