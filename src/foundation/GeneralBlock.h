#pragma once
#include "foundation/SimpleSingleton.h"

// Marks the node of the shared interface block: one for the whole run, kept across loads.
class GeneralBlock : public SimpleSingleton<GeneralBlock> {};
