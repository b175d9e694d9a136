/*
 * Answers questions about one choice from three separate lists; each getter checks the index
 * against its own list, so a list that is too short affects only its own answer.
 */
#include "content/VariantUnit.h"

namespace {
// The sign test comes first so that the cast to size_t never sees a negative value; with size 0 no
// index passes.
bool Inside(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }
}  // namespace

ConstantKeys::RewardButtons VariantUnit::GetButtonType(int index) const {
    if (!Inside(index, _rewardButtonsTypes.size())) return ConstantKeys::RewardButtons::Free;
    return _rewardButtonsTypes[static_cast<size_t>(index)];
}

int VariantUnit::GetPrice(int index) const {
    if (!Inside(index, _price.size())) {
        ReportOutOfRange("_price", index, _price.size());
        return 0;
    }
    return _price[static_cast<size_t>(index)];
}

const StoryPart* VariantUnit::GetNextPart(int index) const {
    if (!Inside(index, _nextParts.size())) {
        ReportOutOfRange("_nextParts", index, _nextParts.size());
        return nullptr;
    }
    return _nextParts[static_cast<size_t>(index)];
}
