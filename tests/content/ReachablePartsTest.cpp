/*
 * Loads a small story with a choice, a fork and a loop, and compares the names of the parts
 * reachable from several starting lists. The order of the result counts as well as its contents,
 * so each expectation is one string of names separated by spaces.
 */
#include "content/ReachableParts.h"
#include "content/StoryPart.h"
#include "content/StoryTestSupport.h"

class ReachablePartsTest : public StoryFixture {};

// Start chooses Left or Right; Right is a fork part whose lines are Deep and Left; Loop's choice
// leads to Start and back to Loop itself; Lonely leads nowhere.
TEST_F(ReachablePartsTest, EachPartOnceInTheOrderMetThroughChoicesAndForkLines) {
    auto content = Load(R"({
      "StoryUnit": {"End": {"_lastUnitInPart": true}},
      "VariantUnit": {
        "Pick": {"LocalizationKeys": ["a", "b"], "Phrases": ["a", "b"], "_rewardButtonsTypes": ["Free", "Free"],
                 "_nextParts": ["Left", "Right"], "_lastUnitInPart": true},
        "Back": {"LocalizationKeys": ["a", "b"], "Phrases": ["a", "b"], "_rewardButtonsTypes": ["Free", "Free"],
                 "_nextParts": ["Start", "Loop"], "_lastUnitInPart": true}},
      "StoryPart": {
        "Start": {"_variable": true, "_units": ["Pick"]},
        "Left": {"_units": ["End"]},
        "Right": {"_units": ["End"], "_forkPart": "Fork"},
        "Deep": {"_units": ["End"]},
        "Loop": {"_variable": true, "_units": ["Back"]},
        "Lonely": {"_units": ["End"]}},
      "ForkPart": {"Fork": {"_key": "ExtinguisherVersusFight", "_firstLineFork": "Deep", "_secondLineFork": "Left"}}
    })");
    ASSERT_TRUE(content);
    struct Case {
        std::vector<const char*> from;  // "" for a missing part
        const char* reached;
    };
    // Each starting part is followed to its end before the next one is taken. From Right and then
    // Start, Right brings in Deep and Left through its fork, and Start then adds only itself, as
    // its choices are already listed. Loop shows that a cycle ends, and the Lonely case that
    // repeats and missing parts add nothing.
    const Case cases[] = {
        {{"Start"}, "Start Left Right Deep"},
        {{"Right", "Start"}, "Right Deep Left Start"},
        {{"Loop"}, "Loop Start Left Right Deep"},
        {{"Lonely", "", "Lonely"}, "Lonely"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const StoryPart*> from;
        std::string trace;
        for (const char* name : c.from) {
            // An empty name becomes a null pointer, which ReachableParts has to skip.
            from.push_back(*name ? content->FindPart(name) : nullptr);
            trace += std::string(*name ? name : "(none)") + " ";
        }
        SCOPED_TRACE(trace);
        std::string reached;
        for (const StoryPart* part : ReachableParts(from)) reached += (reached.empty() ? "" : " ") + part->name();
        EXPECT_EQ(reached, c.reached);
    }
}
