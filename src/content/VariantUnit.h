#pragma once
#include <string>
#include <vector>

#include "content/StoryUnit.h"

class StoryPart;

// A unit whose phrases are the texts of choice buttons; the choice index is the phrase index.
class VariantUnit : public StoryUnit {
public:
    int NextPartsLength() const { return static_cast<int>(_nextParts.size()); }
    const std::string& PushUpLocalizationKey() const { return _pushUpLocalizationKey; }
    // `Free` beyond the list's end.
    ConstantKeys::RewardButtons GetButtonType(int index) const;
    // 0 (logged) outside the list.
    int GetPrice(int index) const;
    // None (logged) outside the list.
    const StoryPart* GetNextPart(int index) const;

private:
    friend class StoryContentLoader;
    std::vector<ConstantKeys::RewardButtons> _rewardButtonsTypes;
    std::vector<int> _price;
    std::string _pushUpLocalizationKey;
    std::vector<const StoryPart*> _nextParts;
};
