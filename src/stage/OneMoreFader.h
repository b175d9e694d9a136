#pragma once
#include "platform/core/Component.h"

// Marks a second fading layer in authored scenes; it has no behaviour of its own.
class OneMoreFader : public platform::Component {};
