#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"
#include "story/ReadingComforts.h"

// Shows a phrase on a label letter by letter. The whole phrase is laid out at the label's width
// first and the letters not yet shown are left out line by line, so a word never jumps to the
// next line while it grows and the block keeps its height. Letters are UTF-8 characters, never
// bytes, so a Cyrillic or accented letter appears whole.
//
// Wiring: SetLabel before Type; the component sits on any active node and counts game time.
class Typewriter : public platform::Component {
public:
    // Letters per second of a speed; 0 for Instant (the phrase at once).
    static float LettersPerSecond(ReadingComforts::TextSpeed speed);
    // The number of UTF-8 characters in `utf8` (a stray byte counts as one).
    static size_t CountLetters(std::string_view utf8);
    // The first `letters` characters of the laid-out `lines`, one '\n' between lines, and an
    // empty line for each line not reached yet.
    static std::string Reveal(const std::vector<std::string>& lines, size_t letters);

    void SetLabel(platform::Text* label) { _label = label; }
    // Starts typing `phrase`; at 0 letters per second or less it is shown whole at once.
    void Type(std::string phrase, float lettersPerSecond);
    // Shows the whole phrase now; false when nothing was being typed.
    bool Complete();
    // Shows `phrase` whole, ending any typing.
    void ShowWhole(std::string phrase);

    bool Typing() const { return _typing; }
    const std::string& Phrase() const { return _phrase; }
    // Letters on screen and letters in all (as laid out: the spaces a line breaks at are not
    // letters on screen).
    size_t LettersShown() const { return _shown; }
    size_t LettersInAll() const { return _total; }

protected:
    void Update() override;

private:
    // Lays the phrase out again when the label's width or scale changed; false without a label.
    bool LayOut();
    void Render();

    platform::Ref<platform::Text> _label;
    std::string _phrase;
    std::vector<std::string> _lines;
    float _layoutWidth = -1;
    float _layoutScale = -1;
    int _layoutFontSize = -1;
    float _lettersPerSecond = 0;
    double _elapsed = 0;
    size_t _shown = 0;
    size_t _total = 0;
    bool _typing = false;
};
