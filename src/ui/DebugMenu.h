#pragma once
#include "books/SceneManagement.h"
#include "foundation/BaseButton.h"
#include "foundation/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Node;
}

namespace Velmora2::UI {

// The developer menu: a panel of shortcuts over whatever scene runs.
class DebugMenu : public platform::Component {
public:
    // Shown in debug builds, and in any build when the run asks for it (--debug).
    static bool ShownInThisRun();
    static void SetAskedForThisRun(bool asked);

    void SetDebugPanel(platform::Node* panel) { _debugPanel = panel; }
    // Shows the menu's own node, then its panel.
    void Open();
    // Hides the panel and the menu.
    void Close();

    // The first one in the loaded scenes, inactive ones included; null when none is loaded.
    static DebugMenu* FindLoaded();

private:
    platform::Ref<platform::Node> _debugPanel;
};

// Opens the loaded debug menu; with none loaded it logs a warning.
class OpenDebugMenuButton : public BaseButton {
protected:
    void OnButtonClicked() override;
};

// Ends the running chapter as its last phrase would.
class DebugFinishChapterButton : public BaseButton {
public:
    void SetSceneFlow(SceneManagement* flow) { _flow.Set(flow); }

protected:
    void OnButtonClicked() override;

private:
    Handed<SceneManagement> _flow;
};

}  // namespace Velmora2::UI
