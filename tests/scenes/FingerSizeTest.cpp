#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/BookProgressData.h"
#include "story/ReadingComforts.h"
#include "ui/SettingsMenu.h"
#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderFixture.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectLayoutMath.h"
#include "scenes/ChapterSceneBuilder.h"
#include "scenes/GameContent.h"
#include "scenes/MenuScreens.h"
#include "scenes/WardrobeSceneBuilder.h"
#include "ui/DebugMenu.h"
#include "ui/MainUIRouter.h"

using namespace platform;

namespace {

// A finger needs 44 CSS pixels; a phone 360 CSS pixels wide shows the 720-pixel-wide frame at
// half size, so every control takes presses over at least 88 of the frame's pixels each way.
constexpr float kFinger = 88;

// What a press on `node` reaches, as the event system finds it: the nearest control at or above.
Component* ControlOf(Node* node) {
    for (Node* n = node; n; n = n->parent())
        for (auto& c : n->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (dynamic_cast<Button*>(c.get())) return c.get();
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->WantsPress() || h->WantsDrag())) return c.get();
        }
    return nullptr;
}

// Where a finger can press `control`: every graphic that catches presses, at or under it, whose
// presses reach it.
Rect Reach(Component& control) {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    std::vector<Node*> nodes{&control.node()};
    while (!nodes.empty()) {
        Node* node = nodes.back();
        nodes.pop_back();
        if (!node->activeInHierarchy()) continue;
        for (int i = 0; i < node->childCount(); ++i) nodes.push_back(node->child(i));
        const bool catches = std::any_of(node->components().begin(), node->components().end(), [](const auto& c) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            return g && g->enabled() && g->raycastTarget();
        });
        if (!catches || ControlOf(node) != &control) continue;
        const Rect r = RectLayoutMath::ScreenRect(*node);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    return right < left ? Rect{} : Rect{left, top, right - left, bottom - top};
}

// A control the player can press now: no group above it turns presses off (a progress bar
// under a loading cover that lets presses through is none).
bool Pressable(Component& control) {
    if (auto* h = dynamic_cast<PointerHandler*>(&control); h && !h->IsInteractable()) return false;
    for (Node* n = &control.node(); n; n = n->parent())
        for (auto& c : n->components())
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled() && (!group->interactable() || !group->blocksRaycasts()))
                return false;
    return true;
}

struct Shape {
    int width, height;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// Every control the player can press on the settings (both pages), the shop, the developer
// menu, the wardrobe and a chapter's reading row, as the game builds them from the shipped
// content, at a 9:16 and at a tall shape.
class FingerSize : public RenderFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void ExpectFingerSized(const char* screen) {
        SCOPED_TRACE(screen);
        std::vector<Node*> roots = engine->scenes().persistentScene().GetRootNodes();
        for (Node* root : scene->GetRootNodes()) roots.push_back(root);
        const float finger = kFinger * static_cast<float>(GetParam().width) / 720.0f;
        for (Node* root : roots)
            for (Component* control : root->GetComponentsInChildren<Component>()) {
                const bool isControl = dynamic_cast<Button*>(control) ||
                                       (dynamic_cast<PointerHandler*>(control) && ControlOf(&control->node()) == control);
                if (!isControl || !control->isActiveAndEnabled() || !Pressable(*control)) continue;
                const Rect reach = Reach(*control);
                if (reach.w == 0 && reach.h == 0) continue;  // nothing on screen to press
                EXPECT_TRUE(reach.w >= finger - 0.5f && reach.h >= finger - 0.5f)
                    << control->node().name() << " under " << (control->node().parent() ? control->node().parent()->name() : "")
                    << ": " << reach.w << "x" << reach.h;
            }
    }
};

TEST_P(FingerSize, EveryControlTakesAFingersPress) {
    StartHeadless(GetParam().width, GetParam().height);
    LocalizationTable::LoadTables("Localization");
    LocalizationTable::SetCurrentLanguage("EN");
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    ASSERT_TRUE(content);
    Velmora2::UI::DebugMenu::SetAskedForThisRun(true);
    WardrobeSceneBuilder::Build(*scene, content);
    Step();
    ExpectFingerSized("wardrobe");

    Velmora2::UI::SettingsMenu* settings = nullptr;
    for (Node* root : engine->scenes().persistentScene().GetRootNodes())
        for (auto* menu : root->GetComponentsInChildren<Velmora2::UI::SettingsMenu>(true)) settings = menu;
    ASSERT_NE(settings, nullptr);
    settings->Open();
    Step();
    ExpectFingerSized("settings");
    settings->node().FindChild(MenuScreens::ReadingButton)->GetComponent<Button>()->Click();
    Step();
    ExpectFingerSized("reading comforts");
    settings->Close();
    for (auto tab : {Velmora2::UI::OpenedShopTab::Crystals, Velmora2::UI::OpenedShopTab::Tickets}) {
        Velmora2::UI::MainUIRouter::Instance()->OpenShopMenu(tab, false);
        Step();
        ExpectFingerSized("shop");
    }
    Velmora2::UI::DebugMenu::FindLoaded()->Open();
    Step();
    ExpectFingerSized("developer menu");
}

TEST_P(FingerSize, EveryControlOfAChapterTakesAFingersPress) {
    StartHeadless(GetParam().width, GetParam().height);
    LocalizationTable::LoadTables("Localization");
    LocalizationTable::SetCurrentLanguage("EN");
    std::vector<ContentProblem> problems;
    std::shared_ptr<GameContent> content = GameContent::Load(problems);
    ASSERT_TRUE(content);
    // With the reading buttons shown.
    ReadingComforts::Current() = ReadingComforts::PlayerDefaults();
    ChapterSceneBuilder::Build(*scene, content, content->Chapters().front().scene);
    Step(120);
    ASSERT_TRUE(scene->FindRoot("StoryCanvas")->Find("ReadingButtons/HistoryButton")->activeInHierarchy());
    ExpectFingerSized("chapter");
    ReadingComforts::Current() = ReadingComforts::AsDesigned();
}

INSTANTIATE_TEST_SUITE_P(Shapes, FingerSize, ::testing::Values(Shape{720, 1280}, Shape{720, 1560}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
