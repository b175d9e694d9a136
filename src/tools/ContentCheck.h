#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "content/StoryContentLoader.h"

class GameContent;

// Everything `velmora check` finds in the content under the current content root: what the
// game refuses at start (errors), and what it would play on through but an author should know
// (parts no path reaches, forks that always take one line, texts no one uses, files no one
// uses, paid choices no path can pay, ...).
namespace ContentCheck {

enum class Severity { Error, Warning };

struct Finding {
    Severity severity = Severity::Error;
    ContentProblem problem;  // file, place and sentence
};

// Loads the content and checks it; findings in the order found, errors of the load first.
std::vector<Finding> Run();
// The checks that need content loaded whole.
void CheckLoaded(GameContent& content, std::vector<Finding>& findings);

// "error: <file>: <place>: <sentence>", one per line.
void WriteText(const std::vector<Finding>& findings, std::ostream& out);
// A JSON array of {"severity", "file", "place", "message"} objects, one per finding.
void WriteJson(const std::vector<Finding>& findings, std::ostream& out);

}  // namespace ContentCheck

namespace ContentCheck {

// What `velmora check --stats` prints of content loaded whole: per chapter and language the
// texts its parts can show (phrases, choices, prompts) and their words, the keys missing or
// empty in that language and those written the same as in another language (often a text
// not translated yet), then one line per such key.
void WriteStats(const GameContent& content, std::ostream& out);

}  // namespace ContentCheck
