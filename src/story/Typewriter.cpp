/*
 * Types a phrase by laying it out once, then rendering a growing count of letters from the
 * laid-out lines. Type and ShowWhole store the phrase and call LayOut, which fills _lines and
 * _total; Update turns elapsed time into _shown, and Render writes the label. _shown stays within
 * _total, and reaching _total ends the typing.
 */
#include "story/Typewriter.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Fonts.h"
#include "platform/services/Services.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITree.h"

namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx, so every other byte starts a character.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte length of the first `letters` characters of `utf8`.
size_t BytesOf(std::string_view utf8, size_t letters) {
    // Stops at the first byte of the character after the last wanted one, so that one keeps its
    // continuation bytes. For a two-byte letter followed by "a", letters = 1 gives 2; a count past
    // the end gives the full size.
    size_t i = 0;
    for (size_t seen = 0; i < utf8.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(utf8[i]))) continue;
        if (seen == letters) break;
        ++seen;
    }
    return i;
}

// Never returns an empty list: "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

}  // namespace

float Typewriter::LettersPerSecond(ReadingComforts::TextSpeed speed) {
    switch (speed) {
        case ReadingComforts::TextSpeed::Instant: return 0;
        case ReadingComforts::TextSpeed::Slow: return 20;
        case ReadingComforts::TextSpeed::Normal: return 40;
        case ReadingComforts::TextSpeed::Fast: return 80;
    }
    return 0;
}

size_t Typewriter::CountLetters(std::string_view utf8) {
    size_t letters = 0;
    for (char c : utf8)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++letters;
    return letters;
}

std::string Typewriter::Reveal(const std::vector<std::string>& lines, size_t letters) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        const size_t here = CountLetters(lines[i]);
        const size_t take = std::min(letters, here);
        out.append(lines[i], 0, BytesOf(lines[i], take));
        // With lines "abc" and "de" and letters = 4, the first line takes 3 and the second 1,
        // giving "abc\nd"; lines after that take 0 and stay empty.
        letters -= take;
    }
    return out;
}

void Typewriter::Type(std::string phrase, float lettersPerSecond) {
    _phrase = std::move(phrase);
    _lettersPerSecond = lettersPerSecond;
    _elapsed = 0;
    _shown = 0;
    // No placed label has a width of -1, so LayOut cannot take its early return and keep the lines
    // of the previous phrase.
    _layoutWidth = -1;
    _typing = lettersPerSecond > 0 && !_phrase.empty();
    LayOut();
    // Has to follow LayOut, which computes _total.
    if (!_typing) _shown = _total;
    Render();
}

bool Typewriter::Complete() {
    if (!_typing) return false;
    _typing = false;
    _shown = _total;
    Render();
    return true;
}

void Typewriter::ShowWhole(std::string phrase) {
    _phrase = std::move(phrase);
    _typing = false;
    _layoutWidth = -1;
    LayOut();
    _shown = _total;
    Render();
}

bool Typewriter::LayOut() {
    platform::Text* label = _label.get();
    if (!label) return false;
    platform::UIState state;
    const bool placed = platform::UITree::StateOf(label->node(), state) && state.rect.w > 0 && state.scale > 0;
    if (placed && state.rect.w == _layoutWidth && state.scale == _layoutScale && label->fontSize() == _layoutFontSize)
        return true;
    _lines.clear();
    if (placed) _lines = platform::Fonts::LayOut(_phrase, label->StyleAt(state.scale), label->wrap() ? state.rect.w : 0).lines;
    // Without a place or a font the phrase is typed as written; the label wraps it itself.
    if (_lines.empty()) _lines = SplitLines(_phrase);
    _layoutWidth = placed ? state.rect.w : -1;
    _layoutScale = placed ? state.scale : -1;
    _layoutFontSize = label->fontSize();
    size_t total = 0;
    for (const std::string& line : _lines) total += CountLetters(line);
    _total = total;
    // A new width can change how many letters the lines hold, so the count on screen is cut to the
    // new total.
    if (_shown > _total) _shown = _total;
    return true;
}

void Typewriter::Render() {
    platform::Text* label = _label.get();
    if (!label) return;
    // The whole phrase is shown as written: the label's own wrapping is then exact.
    label->SetText(_shown >= _total ? std::string_view(_phrase) : std::string_view(Reveal(_lines, _shown)));
}

void Typewriter::Update() {
    if (!_typing) return;
    // An ad over the screen (an interstitial as a chapter opens): the phrase waits to be typed
    // until it closes, so the player sees it from its first letter.
    if (platform::Services::ads().showing()) return;
    const size_t before = _shown;
    const size_t totalBefore = _total;
    LayOut();
    _elapsed += platform::Time::deltaTime();
    // The count comes from the whole elapsed time, so fractions of a letter carry over between
    // frames: 0.26 s at 40 letters per second is 10.4, shown as 10.
    _shown = std::min(_total, static_cast<size_t>(std::floor(_elapsed * _lettersPerSecond)));
    if (_shown >= _total) _typing = false;
    // The label is written only when the count or total changed, or when typing has just ended and
    // the phrase must replace the revealed lines.
    if (_shown != before || _total != totalBefore || !_typing) Render();
}
