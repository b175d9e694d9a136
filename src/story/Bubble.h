#pragma once
#include <string>
#include <string_view>

#include "foundation/Wiring.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "story/ReadingComforts.h"

class Typewriter;

// One phrase bubble: the phrase text and, on every bubble but the narrator's, the speaker's
// name in the current language. Shown and hidden as a whole (its node's active flag) by the
// phrase viewer.
//
// Wiring (scene builder): _phrase is the Text of the phrase, _name the Text of the speaker's
// name plate (leave it empty for a bubble without one). A bubble that stands at a fixed height
// may be told to grow to fit its text (SetGrowsToFit), and may carry a tap cue (_cue, a child
// node kept hidden until the tap cue shows it).
class Bubble : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // The phrase at once.
    void ShowPhrase(std::string_view phrase);
    // The phrase letter by letter at `lettersPerSecond` (at once at 0), at the reader's text
    // size; a bubble that grows to fit is sized for the whole phrase before the first letter.
    void TypePhrase(std::string_view phrase, float lettersPerSecond, ReadingComforts::TextSize size);
    // Shows the rest of a phrase being typed; false when none was.
    bool CompleteTyping();
    bool Typing() const;
    // The whole phrase last given, however much of it is on screen.
    const std::string& Phrase() const { return _fullPhrase; }

    // Sets the name plate to the localized name of `character`; a bubble without one ignores it.
    void ShowName(ConstantKeys::Characters character);
    // The localization key of the speaker's name; "" for nameless speakers and unknown values.
    static std::string_view FindNameToView(ConstantKeys::Characters character);

    // The phrase's font size at a text size: the designed size at Medium.
    static int FontSizeFor(int designedSize, ReadingComforts::TextSize size);
    // Grows the bubble upwards from its designed height when its phrase needs more room.
    void SetGrowsToFit(bool grows) { _growsToFit = grows; }
    // Sizes the bubble for its whole phrase now (it does so itself with each phrase).
    void FitNow();
    // The height the bubble was built with, in reference pixels.
    float DesignedHeight() const { return _designedHeight; }

    void Show();
    void Hide();
    bool isShown() const;

    platform::Ref<platform::Text> _phrase;
    platform::Ref<platform::Text> _name;
    platform::Ref<platform::Node> _cue;

private:
    void RememberDesign();
    Typewriter* Writer();

    std::string _fullPhrase;
    bool _growsToFit = false;
    bool _designRemembered = false;
    float _designedHeight = 0;
    int _designedFontSize = 0;
    platform::Ref<Typewriter> _typewriter;
};
