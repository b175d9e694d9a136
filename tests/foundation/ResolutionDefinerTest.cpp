/*
 * Checks how the screen's size becomes a shape index and a stored wide flag. Each measurement sets
 * the size, adds a ResolutionDefiner and runs a frame, after which WideScreen answers from the
 * stored result.
 */
#include <gtest/gtest.h>

#include "foundation/ConstantKeys.h"
#include "foundation/ResolutionDefiner.h"
#include "platform/core/RuntimeContext.h"
#include "platform/render/Screen.h"
#include "platform/store/PlayerPrefs.h"
#include "support/EngineFixture.h"

using platform::PlayerPrefs;
using platform::Screen;
constexpr std::string_view kShapeKey = "Wide_resolutin_key";

namespace {

class ResolutionDefinerTest : public EngineFixture {
protected:
    // The size has to be set before the frame runs, because the component measures on its first
    // frame and not when it is added.
    ResolutionDefiner* Measure(int width, int height) {
        Screen::SetSize(width, height);
        auto* definer = MakeNode("ResolutionDefiner")->AddComponent<ResolutionDefiner>();
        Step();
        return definer;
    }
};

TEST_F(ResolutionDefinerTest, ScreenShapeTable) {
    struct Case {
        int width, height;
        // Height divided by width in whole numbers: 2400 / 1080 gives 2, 1920 / 1080 gives 1 and
        // 720 / 1280 gives 0. In the table, 2 and above store 1 and are not wide, and lower ones
        // store 0.
        float index;
        int stored;
        bool wide;
    };
    // Portrait screens, width x height; the quotient is integral, so 1920 high is "wide".
    const Case cases[] = {
        {1080, 2400, 2, 1, false},
        {1080, 2160, 2, 1, false},
        {1080, 2340, 2, 1, false},
        {1080, 1920, 1, 0, true},
        {720, 1280, 1, 0, true},
        {1080, 1080, 1, 0, true},
        {1280, 720, 0, 0, true},  // landscape
        {500, 1500, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Without this, the value left by the row before would satisfy HasKey even if nothing were
        // written.
        PlayerPrefs::DeleteKey(kShapeKey);
        ResolutionDefiner* definer = Measure(c.width, c.height);
        EXPECT_FLOAT_EQ(definer->ResolutionIndex(), c.index);
        ASSERT_TRUE(PlayerPrefs::HasKey(kShapeKey));
        EXPECT_EQ(PlayerPrefs::GetInt(kShapeKey), c.stored);
        EXPECT_EQ(ResolutionDefiner::WideScreen(), c.wide);
    }
}

TEST_F(ResolutionDefinerTest, MeasuresOnItsFirstFrameAndCountsAsWideUntilThen) {
    EXPECT_FALSE(PlayerPrefs::HasKey(kShapeKey));
    EXPECT_TRUE(ResolutionDefiner::WideScreen());

    Screen::SetSize(1080, 2400);
    MakeNode("ResolutionDefiner")->AddComponent<ResolutionDefiner>();
    EXPECT_FALSE(PlayerPrefs::HasKey(kShapeKey)) << "nothing is measured on creation";
    Step();
    EXPECT_FALSE(ResolutionDefiner::WideScreen());

    // A later launch on another screen measures again.
    Measure(1080, 1920);
    EXPECT_TRUE(ResolutionDefiner::WideScreen());
}

}  // namespace
