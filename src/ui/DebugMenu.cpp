/*
 * Finds the developer menu by walking the node trees of the loaded scenes, and shows or hides it.
 * The run's request for the menu is kept in the runtime context, where one static method writes it
 * and another reads it. The two buttons act on whatever they find at the click.
 */
#include "ui/DebugMenu.h"

#include "books/SceneManagement.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace Velmora2::UI {

namespace {
struct DebugAsked {
    bool asked = false;
};

// Depth first, the node before its children, so a menu on a parent wins over one further down.
DebugMenu* FindIn(platform::Node& node) {
    if (auto* menu = node.GetComponent<DebugMenu>()) return menu;
    for (int i = 0; i < node.childCount(); ++i)
        if (DebugMenu* menu = FindIn(*node.child(i))) return menu;
    return nullptr;
}

DebugMenu* FindIn(const platform::Scene& scene) {
    for (platform::Node* root : scene.GetRootNodes())
        if (DebugMenu* menu = FindIn(*root)) return menu;
    return nullptr;
}
}  // namespace

// With NDEBUG defined the answer is the run's flag, false until it is set; otherwise the flag is
// ignored.
bool DebugMenu::ShownInThisRun() {
#ifdef NDEBUG
    return platform::RuntimeContext::State<DebugAsked>().asked;
#else
    return true;
#endif
}

void DebugMenu::SetAskedForThisRun(bool asked) { platform::RuntimeContext::State<DebugAsked>().asked = asked; }

void DebugMenu::Open() {
    node().SetActive(true);
    if (platform::Node* panel = _debugPanel.get()) panel->SetActive(true);
}

void DebugMenu::Close() {
    if (platform::Node* panel = _debugPanel.get()) panel->SetActive(false);
    node().SetActive(false);
}

DebugMenu* DebugMenu::FindLoaded() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    platform::SceneManager& scenes = engine->scenes();
    // The persistent scene is searched first, so its menu wins over one in an ordinary scene.
    if (DebugMenu* menu = FindIn(scenes.persistentScene())) return menu;
    for (int i = 0; i < scenes.sceneCount(); ++i)
        if (platform::Scene* scene = scenes.GetSceneAt(i))
            if (DebugMenu* menu = FindIn(*scene)) return menu;
    return nullptr;
}

void OpenDebugMenuButton::OnButtonClicked() {
    if (DebugMenu* menu = DebugMenu::FindLoaded())
        menu->Open();
    else
        platform::Log::Warning("OpenDebugMenuButton: no debug menu is loaded");
}

void DebugFinishChapterButton::OnButtonClicked() {
    if (SceneManagement* flow = _flow.get()) flow->LoadHomeChapterFinished();
}

}  // namespace Velmora2::UI
