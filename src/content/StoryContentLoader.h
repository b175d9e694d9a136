#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/StoryContent.h"

// One thing wrong with a content file: where (file and JSON pointer) and what.
struct ContentProblem {
    std::string file;
    std::string pointer;  // "" for the file's root value
    std::string message;
    // "<file>: <JSON pointer>: <message>"; the root reads as "(root)".
    std::string ToString() const;
};

struct StoryContentLoadResult {
    // Null whenever any problem was found: content is taken whole or not at all.
    std::shared_ptr<const StoryContent> content;
    std::vector<ContentProblem> problems;
    // Slips the story plays on through but the game refuses at start: a preset naming a skin its
    // catalogue lacks, two skins of one name, a unit whose background, sound or music is not in
    // the list it names, or a list it names that is empty. They leave `content` set.
    std::vector<ContentProblem> catalogueProblems;
    // The file each chapter was read from, by chapter name.
    std::unordered_map<std::string, std::string> chapterFiles;
    // The same for each outfit catalogue.
    std::unordered_map<std::string, std::string> skinDataBaseFiles;

    bool ok() const { return content != nullptr; }
    // Every problem, one per line.
    std::string ErrorText() const;
};

// Reads story content (units, parts, chapters, forks and the stage and outfit data they name)
// from JSON files under the content root. References between assets are by asset name, or an
// asset written inline where it is referenced. Every problem of every file is collected; the
// format is described in content/README.md.
class StoryContentLoader {
public:
    struct Source {
        std::string file;       // names the text in problems
        std::string_view text;
    };

    // Resource names under the content root, read as one set of content.
    static StoryContentLoadResult LoadFiles(const std::vector<std::string>& files);
    // Every ".json" file directly in the resource folder `folder`, in name order.
    static StoryContentLoadResult LoadFolder(std::string_view folder);
    // Texts already in memory.
    static StoryContentLoadResult LoadSources(const std::vector<Source>& sources);

private:
    class Reader;
};
