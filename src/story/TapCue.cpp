/*
 * Shows the active bubble's cue node while StoryWaits holds and hides it otherwise, judged afresh
 * in each LateUpdate. Show and Hide share _shown and _restY: Show remembers the node and its
 * resting height, each frame offsets the node from that height, and Hide puts it back before
 * letting go of it.
 */
#include "story/TapCue.h"

#include <cmath>

#include "foundation/Singleton.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "stage/Fader.h"
#include "story/Bubble.h"
#include "story/PhraseViewer.h"
#include "story/ReadingComforts.h"
#include "story/StoryTeller.h"

namespace {
constexpr float Bob = 6;  // reference pixels
}

void TapCue::SetPhraseViewer(PhraseViewer* phrases) { _phrases.Set(phrases); }

bool TapCue::StoryWaits() const {
    const StoryTeller* teller = _teller.get();
    if (!teller || !teller->isActiveAndEnabled() || !teller->ClickAvailable() || teller->Paused() ||
        teller->VariantsShowed() || teller->HasKeptTap())
        return false;
    // A missing fader blocks nothing, while a missing teller or phrase viewer means the story is
    // not waiting.
    const Fader* fader = Fader::Instance();
    if (fader && fader->CatchesInput()) return false;
    const PhraseViewer* phrases = _phrases.get();
    return phrases && phrases->ShowsPhrase() && !phrases->Typing();
}

void TapCue::LateUpdate() {
    const PhraseViewer* phrases = _phrases.get();
    Bubble* bubble = phrases ? phrases->activeBubble() : nullptr;
    if (!ReadingComforts::Current().tapCue || !StoryWaits() || !bubble || !bubble->_cue) {
        Hide();
        return;
    }
    if (_shown.get() != bubble->_cue.get()) Show(bubble);
    platform::Node* cue = _shown.get();
    const double t = platform::Time::time() - _shownSince;
    float offset = 0, alpha = 1;
    // With PulseSeconds 0.9, t = 0.225 gives phase 1, so offset 6 and alpha 1; t = 0.675 gives
    // phase -1, so offset 0 and alpha 0.4.
    if (t < MovingSeconds) {
        const double phase = std::sin(t / PulseSeconds * 2 * 3.14159265358979);
        offset = static_cast<float>(Bob * (0.5 + 0.5 * phase));
        alpha = static_cast<float>(0.7 + 0.3 * phase);
    }
    cue->rect().anchoredPosition.y = _restY - offset;
    if (auto* group = cue->GetComponent<platform::CanvasGroup>()) group->SetAlpha(alpha);
}

void TapCue::OnDisable() { Hide(); }

void TapCue::Show(Bubble* bubble) {
    // Must run before _restY is overwritten, so the previous bubble's cue returns to its own
    // height.
    Hide();
    _shown = bubble->_cue.get();
    _shownSince = platform::Time::time();
    _restY = _shown->rect().anchoredPosition.y;
    _shown->SetActive(true);
}

void TapCue::Hide() {
    if (platform::Node* cue = _shown.get()) {
        cue->rect().anchoredPosition.y = _restY;
        cue->SetActive(false);
    }
    _shown = nullptr;
}
