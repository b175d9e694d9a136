#pragma once
#include <functional>
#include <string>

#include "content/StoryContentLoader.h"

class GameContent;
namespace platform {
class Node;
class Text;
}  // namespace platform

// Whether every text fits where the game shows it: each phrase in the bubble of its type, each
// speaker's name on the name plate, each prompt in its box and each choice on its button, in
// every language and at two screen shapes (16:9 and 19.5:9, portrait). The widgets are the
// game's own, built by the chapter scene builder, and the texts are laid out with its fonts.
namespace TextFit {

struct Screen {
    int width, height;
    const char* name;
};
inline constexpr Screen Screens[] = {{1080, 1920, "16:9"}, {1080, 2340, "19.5:9"}};

void Check(const GameContent& content, const std::function<void(ContentProblem)>& report);

// The name of a part of `button` (an icon, a badge) drawn over the centred lines of `text`, one
// of its children, as laid out now; empty when the text is clear.
std::string CoveredBy(platform::Text& text, platform::Node& button);

}  // namespace TextFit
