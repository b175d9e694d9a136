#pragma once
#include <vector>

#include "content/VariantUnit.h"

// A choice unit whose choices are outfits, one preset per choice.
class SkinChangerUnit : public VariantUnit {
public:
    // None (logged) outside the list.
    const Velmora2::Castomization::SkinPreset* GetSkinPreset(int index) const;

private:
    friend class StoryContentLoader;
    std::vector<const Velmora2::Castomization::SkinPreset*> _availableSkinPresets;
};
