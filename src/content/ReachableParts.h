#pragma once
#include <vector>

class StoryPart;

// Every part a chapter can play from `parts`: each part, then the lines of its fork and the
// parts its choices lead to, depth first, each part once and in the order first met.
std::vector<const StoryPart*> ReachableParts(const std::vector<const StoryPart*>& parts);
