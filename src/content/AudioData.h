#pragma once
#include <string>
#include <vector>

class StoryContentLoader;

// Authored list of clip names (relative to "Audio/") from which units and the home screen pick.
// Chapter catalogues come from the story content; a scene builder may fill one with SetClips.
class AudioData {
public:
    const std::string& name() const { return _name; }
    const std::vector<std::string>& Clips() const { return _clips; }
    void SetClips(std::vector<std::string> clips) { _clips = std::move(clips); }

    // Authoring: a clip dropped in by the author, taken into the list by OnValidate.
    const std::string& newClip() const { return _newClip; }
    void SetNewClip(std::string clipName) { _newClip = std::move(clipName); }
    // After an edit: appends the dropped-in clip's name unless it is listed, then clears it.
    void OnValidate();

private:
    friend class StoryContentLoader;
    std::string _name;
    std::string _newClip;
    std::vector<std::string> _clips;
};
