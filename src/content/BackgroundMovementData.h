#pragma once
#include <string>

class StoryContentLoader;

// One authored horizontal pan of the background picture, with separate positions for wide screens.
class BackgroundMovementData {
public:
    BackgroundMovementData() = default;
    // For movements authored in code (scene builders, tools, tests).
    BackgroundMovementData(std::string name, float start, float finish, float wideStart, float wideFinish, bool fixed)
        : _name(std::move(name)), _start(start), _finish(finish), _wideStart(wideStart), _wideFinish(wideFinish),
          _fixed(fixed) {}

    const std::string& name() const { return _name; }
    bool Fixed() const { return _fixed; }
    // Where the pan starts and ends on a screen of the given shape (the reader asks the shape at
    // every read, so a shape measured after loading is still honoured).
    float Start(bool wideScreen) const { return wideScreen ? _wideStart : _start; }
    float Finish(bool wideScreen) const { return wideScreen ? _wideFinish : _finish; }

private:
    friend class StoryContentLoader;
    std::string _name;
    float _start = 0;
    float _finish = 0;
    float _wideStart = 0;
    float _wideFinish = 0;
    bool _fixed = false;
};
