#pragma once
#include <string>
#include <vector>

class StoryContentLoader;
class StoryPart;

// The story of one chapter scene: every part in playing order, each choice part followed
// directly by its alternatives. The chapter's name is its scene's name.
class StoryChapter {
public:
    const std::string& name() const { return _name; }
    // The book the chapter belongs to ("Book_1"); empty when not authored.
    const std::string& Book() const { return _book; }
    const std::vector<const StoryPart*>& StoryParts() const { return _storyParts; }

private:
    friend class StoryContentLoader;
    std::string _name;
    std::string _book;
    std::vector<const StoryPart*> _storyParts;
};
