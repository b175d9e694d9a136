#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "content/StoryContentLoader.h"
#include "foundation/ConstantKeys.h"

// The characters the content declares under "Characters/": who may stand on a chapter's stage,
// the skeleton they are drawn with and the key of the name shown over their phrases. A name
// the built-in list lacks becomes a character of its own; a built-in one keeps its number.
struct CharacterDeclaration {
    ConstantKeys::Characters value{};
    std::string name;
    std::string skeleton;   // "Skeletons/<name>.json"
    std::string nameKey;    // a row of Localization/Speakers.csv; empty for no name plate
    bool hasNameKey = false;
    bool heroine = false;
    std::string file;       // where it is declared
    std::string pointer;
};

namespace Cast {

inline constexpr std::string_view Folder = "Characters";

// Reads every "Characters/*.json" file, declaring the names; the problems are those of
// the story files, with file and JSON pointer. Reading again replaces the declarations.
void Read(std::vector<ContentProblem>& problems);
// Reads one file's text (for tests and the reader above).
void Parse(std::string_view text, const std::string& file, std::vector<ContentProblem>& problems);
void Clear();

const std::deque<CharacterDeclaration>& Declarations();
const CharacterDeclaration* Find(ConstantKeys::Characters who);

}  // namespace Cast
