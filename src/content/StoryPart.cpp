/*
 * Finds a part's choices by run-time type, checking its first unit alone.
 */
#include "content/StoryPart.h"

#include "content/VariantUnit.h"

const VariantUnit* StoryPart::GetVariantUnit() const {
    if (_units.empty()) return nullptr;
    return dynamic_cast<const VariantUnit*>(_units.front());
}
