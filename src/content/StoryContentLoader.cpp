/*
 * Gathers story content, hands it to a Reader and turns the problems found into text. LoadFolder
 * lists the files, LoadFiles reads them and LoadSources runs the reader on their texts, each
 * passing on to the next. A folder without content or a file that can't be read ends the chain
 * early, with the reason in the result.
 */
#include "content/StoryContentLoader.h"

#include "content/StoryContentReader.h"
#include "platform/store/Resources.h"

std::string ContentProblem::ToString() const {
    // A pointer is built from member names, which may hold any byte.
    std::string where;
    for (char c : pointer) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed and be
        // taken for a control byte. A line feed becomes \x0a: high digit 0, low digit a.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            where += c == '\0' ? std::string("\\0") : std::string("\\x") + digits[u >> 4] + digits[u & 15];
        } else {
            where += c;
        }
    }
    return file + ": " + (pointer.empty() ? std::string("(root)") : where) + ": " + message;
}

std::string StoryContentLoadResult::ErrorText() const {
    std::string out;
    for (const ContentProblem& p : problems) out += p.ToString() + "\n";
    return out;
}

StoryContentLoadResult StoryContentLoader::LoadSources(const std::vector<Source>& sources) {
    return Reader().Run(sources);
}

StoryContentLoadResult StoryContentLoader::LoadFiles(const std::vector<std::string>& files) {
    std::vector<std::string> texts;
    texts.reserve(files.size());
    std::vector<ContentProblem> unreadable;
    std::vector<Source> sources;
    for (const std::string& file : files) {
        std::string why;
        std::optional<std::string> text = platform::Resources::ReadText(file, why);
        if (!text) {
            unreadable.push_back({file, "", "the story file " + why});
            continue;
        }
        texts.push_back(std::move(*text));
    }
    // Comes after each file has been tried, so the unreadable ones are listed together. It also
    // keeps files[i] and texts[i] paired below, since a skipped file would shift the texts.
    if (!unreadable.empty()) {
        StoryContentLoadResult result;
        result.problems = std::move(unreadable);
        return result;
    }
    for (size_t i = 0; i < files.size(); ++i) sources.push_back({files[i], texts[i]});
    return LoadSources(sources);
}

StoryContentLoadResult StoryContentLoader::LoadFolder(std::string_view folder) {
    std::vector<std::string> names = platform::Resources::List(folder, ".json");
    if (names.empty()) {
        StoryContentLoadResult result;
        result.problems.push_back({std::string(folder), "", "the folder holds no .json content"});
        return result;
    }
    std::vector<std::string> files;
    // With the folder story, both story/a.json and a.json end up as story/a.json; the slash in the
    // test keeps story2/a.json from matching.
    for (const std::string& n : names) {
        // List gives names inside the folder; resolve them under it.
        if (n.rfind(std::string(folder) + "/", 0) == 0) files.push_back(n);
        else files.push_back(std::string(folder) + "/" + n);
    }
    return LoadFiles(files);
}
