/*
 * Checks that Wiring reports components whose needed parts were not given. Find returns the slips
 * as text and logs nothing, while Check returns the same list and also logs each as an error with
 * the scene's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Wiring.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "support/EngineFixture.h"

using platform::LogLevel;

namespace {

class Handed : public platform::Component, public IWired {
public:
    platform::Ref<platform::Node> part;
    // Need is told whether the part is there and its name for the message.
    void CheckWiring(WiringReport& report) const override { report.Need(*this, part.Exists(), "handed part"); }
};

using WiringTest = EngineFixture;

// Slips are found wherever they sit, asleep or deep in the tree, and a wired one is not a slip.
TEST_F(WiringTest, FindsEverySlipUnderTheSceneAndLogsItWithTheScenesName) {
    platform::Node* root = MakeNode("Root");
    // The wired case: it must stay out of the list, leaving Deep as the one slip.
    root->AddComponent<Handed>()->part = root;
    platform::Node* asleep = root->CreateChild("Asleep");
    asleep->SetActive(false);
    asleep->CreateChild("Deep")->AddComponent<Handed>();
    MakeNode("Plain");

    const std::vector<std::string> expected{"(anonymous namespace)::Handed on \"Deep\" has no handed part wired"};
    EXPECT_EQ(Wiring::Find(*scene), expected);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u) << "finding logs nothing";

    EXPECT_EQ(Wiring::Check(*scene), expected);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene Test: " + expected.front()));
}

}  // namespace
