/*
 * Checks that the first Localizer outlives a scene load as the instance, while the copy that the
 * loaded scene brings loses its node.
 */
#include <gtest/gtest.h>

#include "localization/Localizer.h"
#include "support/EngineFixture.h"

namespace {

using LocalizerTest = EngineFixture;

TEST_F(LocalizerTest, TheFirstStaysForTheRunAndLaterCopiesRemoveTheirNode) {
    auto* first = MakeNode("Localizer")->AddComponent<Localizer>();
    EXPECT_EQ(Localizer::Instance(), first);
    EXPECT_TRUE(first->node().scene()->isPersistent());

    scenes().Register("Home", "Home", [](platform::Scene& s) { s.CreateRoot("Localizer")->AddComponent<Localizer>(); });
    scenes().LoadScene("Home");
    // The load and the removal of the copy's node are judged only after a frame has run.
    Step();

    ASSERT_NE(Localizer::Instance(), nullptr);
    EXPECT_EQ(Localizer::Instance(), first);
    EXPECT_EQ(scenes().GetSceneByName("Home")->FindRoot("Localizer"), nullptr);
}

}  // namespace
