#pragma once
#include <string>

#include "foundation/ConstantKeys.h"

class StoryContentLoader;
class StoryPart;

// Stands for one of two parts, picked by a remembered fork value.
class ForkPart {
public:
    const std::string& name() const { return _name; }
    ConstantKeys::StoryVariantKeys Key() const { return _key; }
    const StoryPart* FirstLineFork() const { return _firstLineFork; }
    const StoryPart* SecondLineFork() const { return _secondLineFork; }

    // The first line when the key's stored value is 1; otherwise (also never stored) the second.
    const StoryPart* FinishFork() const;

private:
    friend class StoryContentLoader;
    std::string _name;
    ConstantKeys::StoryVariantKeys _key = ConstantKeys::StoryVariantKeys::VanessaKnowsAboutKey;
    const StoryPart* _firstLineFork = nullptr;
    const StoryPart* _secondLineFork = nullptr;
};
