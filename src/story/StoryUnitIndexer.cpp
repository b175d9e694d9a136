/*
 * Init leaves a unit already indexed alone, so repeated reads step through it: with 2 phrases
 * GetNextIndex gives 0, 1, -1, then 0.
 */
#include "story/StoryUnitIndexer.h"

#include "content/StoryUnit.h"

void StoryUnitIndexer::Init(const StoryUnit& unit) {
    if (_actualUnit == &unit) return;
    Restart(unit);
}

void StoryUnitIndexer::Restart(const StoryUnit& unit) {
    _actualUnit = &unit;
    _index = _endIndex;
}

int StoryUnitIndexer::GetNextIndex() {
    if (!_actualUnit) return _endIndex;
    ++_index;
    if (_index >= _actualUnit->Lenght()) _index = _endIndex;
    return _index;
}
