#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "foundation/StoredKeys.h"
#include "platform/store/ContentRoot.h"
#include "scenes/GameContent.h"
#include "support/EngineFixture.h"
#include "tools/SaveCheck.h"

class SaveViewTest : public EngineFixture {};

// save-check knows every stored key: each one of StoredKeys is made, from the shipped content,
// into the keys a save holds, with the name it was made from.
TEST_F(SaveViewTest, TheShippedContentMakesEveryStoredKey) {
    ASSERT_TRUE(platform::ContentRoot::Set(VELMORA_CONTENT_DIR));
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    ASSERT_TRUE(content);
    const SaveView view = SaveView::Of(*content);
    std::set<const StoredKey*> made;
    for (const auto& [key, origin] : view.keys) {
        made.insert(origin.stored);
        EXPECT_EQ(origin.stored->For(origin.of), key);
    }
    for (const StoredKey* stored : StoredKeys::All) EXPECT_TRUE(made.count(stored)) << stored->holds;
    for (const char* key : {"VelmoraBOOKSAVE", "Book_2_line", "Book_1_Chapter_3_history", "hair/shortpriceSaveKey",
                            "Velmora_saved_skins", "RewardedTimer", "Wide_resolutin_key"})
        EXPECT_TRUE(view.keys.count(key)) << key;
}
