/*
 * Walks the graph of parts with an explicit stack, so long chains of parts do not deepen the call
 * stack.
 */
#include "content/ReachableParts.h"

#include <unordered_set>

#include "content/ForkPart.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"

std::vector<const StoryPart*> ReachableParts(const std::vector<const StoryPart*>& parts) {
    std::vector<const StoryPart*> reached;
    std::unordered_set<const StoryPart*> seen;
    // Pushed in reverse, so the part met first is walked first.
    std::vector<const StoryPart*> open(parts.rbegin(), parts.rend());
    std::vector<const StoryPart*> next;
    while (!open.empty()) {
        const StoryPart* part = open.back();
        open.pop_back();
        // Skips null links and parts already visited, which is what ends the walk on cycles.
        // Marking happens on popping, not pushing, so a part waiting on the stack can still be
        // reached earlier through a deeper path.
        if (!part || !seen.insert(part).second) continue;
        reached.push_back(part);
        next.clear();
        if (const ForkPart* fork = part->ForkPart()) {
            next.push_back(fork->FirstLineFork());
            next.push_back(fork->SecondLineFork());
        }
        for (const StoryUnit* unit : part->GetUnits())
            if (const auto* choice = dynamic_cast<const VariantUnit*>(unit))
                next.insert(next.end(), choice->NextParts().begin(), choice->NextParts().end());
        // Reversed for the stack: with next = {A, B}, B is pushed before A, so A and its
        // successors are walked first.
        open.insert(open.end(), next.rbegin(), next.rend());
    }
    return reached;
}
