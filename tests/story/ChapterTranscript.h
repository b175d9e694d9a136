#pragma once
#include <ostream>
#include <string_view>
#include <vector>

class StoryContent;

// Plays a chapter's story through the real reader and writes every phrase in one language:
// parts in order, each choice listed and the alternative given by `choices` (one entry per
// choice met, 0 when the list runs out) followed, forks written and resolved as in play.
// Runs on the current engine (one is made for the call when none exists), loads the
// localization tables if needed and uses the current preferences store for fork values.
// False (with a line on `out`) when the chapter or the language does not exist.
bool PrintChapterPhrases(const StoryContent& content, std::string_view chapter, std::string_view language,
                         std::ostream& out, const std::vector<int>& choices = {});
