#pragma once
#include <string>

class GameContent;

// The structure of a chapter or a whole book in Graphviz's DOT language: parts as boxes with
// their unit counts, forks as diamonds with their key, choices as edges labelled with their
// text (in `language`), kind, price and analytics key, and the order the story follows
// between parts as it is played.
namespace StoryGraph {

// `target` is a book (its name or its progress slot, "Book_1") or a chapter scene; "" with
// `error` set when it is neither.
std::string Dot(GameContent& content, const std::string& target, const std::string& language, std::string& error);

// Writes `dot` to `file`: as it stands for ".dot", through Graphviz's `dot -Tsvg` for ".svg".
// Without Graphviz the DOT text goes to "<file>.dot" instead and `note` says so. False with
// `error` set when a file cannot be written or Graphviz fails.
bool Write(const std::string& dot, const std::string& file, std::string& error, std::string& note);

}  // namespace StoryGraph
