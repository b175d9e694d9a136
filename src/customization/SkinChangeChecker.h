#pragma once
#include "platform/core/Component.h"

namespace Velmora2::Castomization {

// Marks a node for outfit-related lookups; it has no data and no behaviour of its own.
class SkinChangeChecker : public platform::Component {};

}  // namespace Velmora2::Castomization
