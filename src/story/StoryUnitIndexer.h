#pragma once
#include "platform/core/Component.h"

class StoryUnit;

// Remembers which unit is being read and which of its phrases comes next.
class StoryUnitIndexer : public platform::Component {
public:
    // A different unit (or the first one) starts before its first phrase; the same unit again
    // changes nothing, so each read of it moves on by one phrase.
    void Init(const StoryUnit& unit);
    // Places the indexer before the first phrase of `unit`, also when it is already indexed.
    void Restart(const StoryUnit& unit);
    // The next phrase index, or _endIndex (-1) after the last one; the call after that starts
    // again at 0. -1 while no unit is indexed.
    int GetNextIndex();

    const StoryUnit* ActualUnit() const { return _actualUnit; }
    int Index() const { return _index; }

private:
    static constexpr int _endIndex = -1;
    int _index = _endIndex;
    // Units belong to the loaded story content, which outlives the chapter scene.
    const StoryUnit* _actualUnit = nullptr;
};
