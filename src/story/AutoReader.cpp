/*
 * Advances the story on a timer. Events from the UnitReader set the delay for the phrase on screen
 * and end Skip at unread phrases or choices; Update gathers frame time while the teller can take a
 * tap, then calls TryAdvance. Mode changes go through SetMode, which restarts the wait and raises
 * ModeChanged.
 */
#include "story/AutoReader.h"

#include "content/StoryUnit.h"
#include "foundation/Toasts.h"
#include "platform/core/Time.h"
#include "platform/store/Utf8.h"
#include "story/ReadUnits.h"
#include "story/ReadingComforts.h"
#include "story/StoryTeller.h"
#include "story/UnitReader.h"


float AutoReader::AutoDelay(std::string_view phrase) {
    int letters = 0;
    for (size_t pos = 0; pos < phrase.size();) {
        char32_t c = 0;
        const size_t used = platform::Utf8::Decode(phrase, pos, c);
        // A decode that consumes nothing still moves on one byte, otherwise malformed text would
        // loop forever.
        pos += used ? used : 1;
        if (c != U' ' && c != U'\n' && c != U'\t') ++letters;
    }
    // "Hi you" has five counted letters, so it stays 1.2 + 5 × 0.05 = 1.45 seconds; an empty
    // phrase stays 1.2.
    return BaseSeconds + SecondsPerLetter * static_cast<float>(letters);
}

void AutoReader::SetTeller(StoryTeller* teller) { _teller = teller; }
void AutoReader::SetReadUnits(ReadUnits* read) { _read = read; }

void AutoReader::SetReader(UnitReader* reader) {
    _reader = reader;
    // A reader set while disabled is picked up by OnEnable instead.
    if (isActiveAndEnabled()) Subscribe();
}

void AutoReader::OnEnable() { Subscribe(); }
void AutoReader::OnDisable() { _connections.clear(); }

void AutoReader::Subscribe() {
    // Dropping the old connections first keeps a repeated call from handling each event twice, and
    // lets go of a replaced reader.
    _connections.clear();
    if (UnitReader* reader = _reader.get()) {
        _connections.push_back(reader->UnitReaded.Connect(this, &AutoReader::OnUnitReaded));
        _connections.push_back(reader->VariantPrepared.Connect(this, &AutoReader::OnVariantPrepared));
    }
}

void AutoReader::SetMode(Mode mode) {
    // With the comfort off, a request for Auto or Skip counts as Off, so it also ends a mode that
    // is running.
    if (mode != Mode::Off && !ReadingComforts::Current().autoAndSkip) mode = Mode::Off;
    if (mode == _mode) return;
    _mode = mode;
    _waited = 0;
    ModeChanged.Raise(_mode);
}

void AutoReader::OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index) {
    // Worked out in every mode, so switching to Auto in the middle of a phrase already has that
    // phrase's delay.
    _delay = AutoDelay(phrase);
    // Marked read only once it is on screen, so this tells whether an earlier play saw it.
    if (_mode == Mode::Skip) {
        const ReadUnits* read = _read.get();
        // Without a ReadUnits every phrase counts as unread, so Skip stops at the first one.
        if (!read || !read->IsRead(unit, index)) {
            SetMode(Mode::Off);
            Toasts::Show("SCN_TOAST_SKIP_UNREAD");
        }
    }
}

void AutoReader::OnVariantPrepared(const std::string&, int, const StoryUnit&) {
    if (_mode == Mode::Skip) SetMode(Mode::Off);
}

void AutoReader::Update() {
    if (_mode == Mode::Off) return;
    if (!ReadingComforts::Current().autoAndSkip) {
        SetMode(Mode::Off);
        return;
    }
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    // Backs up OnVariantPrepared for Skip switched on while choices are already showing; Auto
    // falls through to the next check and waits.
    if (teller->VariantsShowed() && _mode == Mode::Skip) {
        SetMode(Mode::Off);
        return;
    }
    if (_held || teller->VariantsShowed() || !teller->ClickAvailable() || teller->Paused()) {
        // Time gathered before an interruption is discarded, so the phrase gets its full delay
        // again afterwards.
        _waited = 0;
        return;
    }
    _waited += platform::Time::deltaTime();
    if (_waited < (_mode == Mode::Auto ? _delay : SkipDelay)) return;
    // Cleared before advancing, so the next phrase does not inherit this one's time.
    _waited = 0;
    teller->TryAdvance();
}
