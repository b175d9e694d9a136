#pragma once
#include <string>

class StoryContentLoader;

// One authored horizontal pan of the background picture, with separate positions for wide screens.
class BackgroundMovementData {
public:
    const std::string& name() const { return _name; }
    bool Fixed() const { return _fixed; }
    // The positions for a given screen shape; the stage picks the shape at every read.
    float StartFor(bool wideScreen) const { return wideScreen ? _wideStart : _start; }
    float FinishFor(bool wideScreen) const { return wideScreen ? _wideFinish : _finish; }

private:
    friend class StoryContentLoader;
    std::string _name;
    float _start = 0;
    float _finish = 0;
    float _wideStart = 0;
    float _wideFinish = 0;
    bool _fixed = false;
};
