#pragma once
#include <string>

#include "foundation/ConstantKeys.h"

class StoryContentLoader;

// A story fork value remembered in the preferences store when its part is reached.
class ForkData {
public:
    const std::string& name() const { return _name; }
    ConstantKeys::StoryVariantKeys Key() const { return _key; }
    int Value() const { return _value; }

    // Stores the value under the key's name; the store commits at the end of the frame.
    void Save() const;

private:
    friend class StoryContentLoader;
    std::string _name;
    ConstantKeys::StoryVariantKeys _key = ConstantKeys::StoryVariantKeys::VanessaKnowsAboutKey;
    int _value = 0;
};
