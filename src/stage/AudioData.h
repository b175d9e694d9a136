#pragma once
#include <string>
#include <vector>

class StoryContentLoader;

// Authored list of clip names (relative to "Audio/") from which units and the home screen pick.
class AudioData {
public:
    const std::string& name() const { return _name; }
    const std::vector<std::string>& Clips() const { return _clips; }

private:
    friend class StoryContentLoader;
    std::string _name;
    std::vector<std::string> _clips;
};
