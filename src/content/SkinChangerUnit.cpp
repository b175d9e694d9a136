/*
 * Gives the outfit of a choice by index: with 3 presets, 0 to 2 are valid and -1 gives null.
 */
#include "content/SkinChangerUnit.h"

const Velmora2::Castomization::SkinPreset* SkinChangerUnit::GetSkinPreset(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _availableSkinPresets.size()) {
        ReportOutOfRange("_availableSkinPresets", index, _availableSkinPresets.size());
        return nullptr;
    }
    return _availableSkinPresets[static_cast<size_t>(index)];
}
