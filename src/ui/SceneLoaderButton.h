#pragma once
#include <utility>

#include "books/SceneReference.h"
#include "books/SceneManagement.h"
#include "foundation/BaseButton.h"
#include "foundation/Singleton.h"

namespace Velmora2::UI {

// Closes the menus and loads a fixed scene behind a fade.
// Wiring: on the node of a Button; SetTargetScene.
class SceneLoaderButton : public BaseButton {
public:
    void SetTargetScene(SceneReference targetScene) { _targetScene = std::move(targetScene); }
    void SetSceneFlow(SceneManagement* flow) { _flow.Set(flow); }
    void LoadScene();

protected:
    void OnButtonClicked() override;

private:
    SceneReference _targetScene;
    Handed<SceneManagement> _flow;
};

}  // namespace Velmora2::UI
