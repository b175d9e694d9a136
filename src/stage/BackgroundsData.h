#pragma once
#include <string>
#include <vector>

class StoryContentLoader;

// Authoring catalogue of background names offered to story units.
class BackgroundsData {
public:
    const std::string& name() const { return _name; }
    const std::vector<std::string>& Bg() const { return _bg; }

private:
    friend class StoryContentLoader;
    std::string _name;
    std::vector<std::string> _bg;
};
