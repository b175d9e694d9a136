#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class ReadUnits;
class StoryTeller;
class StoryUnit;
class UnitReader;

// Reads on by itself, in one of two modes, whenever the story waits for a tap:
// - Auto: after AutoDelay(phrase) of the phrase on screen; choices wait for the player and
//   reading goes on after them;
// - Skip: after SkipDelay, as long as each phrase it brings was read on an earlier play; it
//   turns itself off at the first unread phrase (shown, then waiting) and at a choice.
// It waits while held (the history is open, a menu covers the story) and does nothing while the
// auto and skip comfort is off.
//
// Wiring (scene builder): the setters before the node is enabled.
class AutoReader : public platform::Component {
public:
    enum class Mode { Off, Auto, Skip };

    // A phrase stays BaseSeconds plus SecondsPerLetter for each of its letters: about 1.2 s for
    // a word, 4.2 s for a line of sixty letters.
    static constexpr float BaseSeconds = 1.2f;
    static constexpr float SecondsPerLetter = 0.05f;
    static constexpr float SkipDelay = 0.08f;
    static float AutoDelay(std::string_view phrase);

    void SetTeller(StoryTeller* teller);
    void SetReader(UnitReader* reader);
    void SetReadUnits(ReadUnits* read);

    Mode mode() const { return _mode; }
    void SetMode(Mode mode);
    // Turns `mode` on, or off when it is the one on.
    void Toggle(Mode mode) { SetMode(_mode == mode ? Mode::Off : mode); }
    void Hold(bool held) { _held = held; }

    platform::Event<Mode> ModeChanged;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index);
    void OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit);

    platform::Ref<StoryTeller> _teller;
    platform::Ref<UnitReader> _reader;
    platform::Ref<ReadUnits> _read;
    Mode _mode = Mode::Off;
    bool _held = false;
    float _waited = 0;
    float _delay = BaseSeconds;  // of the phrase on screen
    std::vector<platform::ScopedConnection> _connections;
};
