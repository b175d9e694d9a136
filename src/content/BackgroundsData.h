#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Texture;
}
class StoryContentLoader;

// Authoring catalogue of background names offered to story units.
class BackgroundsData {
public:
    BackgroundsData() = default;
    // For catalogues authored in code (tools, tests).
    BackgroundsData(std::string name, std::vector<std::string> bg) : _name(std::move(name)), _bg(std::move(bg)) {}

    const std::string& name() const { return _name; }
    const std::vector<std::string>& Bg() const { return _bg; }

    // Authoring: a picture dropped onto the catalogue is added by name at the next validation.
    void SetNewSprite(std::shared_ptr<platform::Texture> sprite) { _newSprite = std::move(sprite); }
    const std::shared_ptr<platform::Texture>& NewSprite() const { return _newSprite; }
    // After an edit: appends the dropped picture's name (file name without folder and
    // extension) unless listed already, and forgets the picture.
    void OnValidate();

private:
    friend class StoryContentLoader;
    std::string _name;
    std::shared_ptr<platform::Texture> _newSprite;
    std::vector<std::string> _bg;
};
