#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "scenes/StoryAutoplay.h"
#include "support/EngineFixture.h"

namespace {

class StoryAutoplayTest : public EngineFixture {};

// With no story to tap and no home to come back to, autoplay must give up, once, instead of
// keeping a headless run alive for ever.
TEST_F(StoryAutoplayTest, ANightWithNothingToTapEndsAsStuckOnce) {
    std::vector<bool> ends;
    auto* autoplay = MakeNode("Autoplay")->AddComponent<StoryAutoplay>();
    autoplay->SetFinished([&](bool reachedHome) { ends.push_back(reachedHome); });

    StepSeconds(StoryAutoplay::StuckSeconds - 1);
    EXPECT_TRUE(ends.empty());
    StepSeconds(2);
    ASSERT_EQ(ends, std::vector<bool>{false});
    EXPECT_TRUE(autoplay->Finished());
    EXPECT_TRUE(log->ContainsSubstring("the story is stuck"));
    StepSeconds(StoryAutoplay::StuckSeconds + 1);
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
