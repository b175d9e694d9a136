// Every scene of the shipped game, built by the game's own builders: none has a wiring slip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Wiring.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/store/ContentRoot.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneNames.h"
#include "stage/Fader.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class SceneWiringTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(ContentRoot::Set(VELMORA_CONTENT_DIR));
        audio = std::make_unique<AudioSystem>(AudioMode::Headless);
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        ASSERT_TRUE(content) << (problems.empty() ? "" : problems.front().ToString());
        GameScenes::Register(scenes(), content);
    }
    void TearDown() override {
        engine->Quit();
        audio.reset();
        EngineFixture::TearDown();
    }
    std::unique_ptr<AudioSystem> audio;
    std::shared_ptr<GameContent> content;
};

// Home first, so the persistent layer is built with it, as at a real start; then every chapter
// of the demo and the wardrobe. The builders check each scene as it is built (logging a slip as
// an error naming the scene); what they built is checked again here, the layer's nodes too.
TEST_F(SceneWiringTest, EverySceneIsBuiltWithNothingLeftUnwired) {
    std::vector<std::string> names{std::string(SceneNames::Home)};
    for (const GameContent::ChapterEntry& chapter : content->Chapters()) names.push_back(chapter.scene);
    names.push_back(std::string(SceneNames::Customization));
    ASSERT_GT(names.size(), 3u);

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Scene* built = scenes().LoadScene(name);
        ASSERT_NE(built, nullptr);
        EXPECT_GT(built->rootCount(), 0) << "built by its builder";
        std::vector<std::string> slips = Wiring::Find(*built);
        // The layer's nodes have moved on waking to the scene that outlives loads.
        ASSERT_NE(Fader::Instance(), nullptr);
        Scene* persistent = Fader::Instance()->node().scene();
        ASSERT_TRUE(persistent->isPersistent());
        for (std::string& slip : Wiring::Find(*persistent)) slips.push_back(std::move(slip));
        EXPECT_EQ(slips, std::vector<std::string>{});
        Step();
    }
    for (const LogEntry& entry : log->entries())
        EXPECT_NE(entry.text.rfind("Scene ", 0), 0u) << entry.text;
}

}  // namespace
