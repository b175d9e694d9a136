#pragma once
#include <utility>

#include "books/SceneReference.h"
#include "foundation/BaseButton.h"

namespace Velmora2::UI {

// Closes the menus and loads a fixed scene behind a fade.
// Wiring: on the node of a Button; SetTargetScene.
class SceneLoaderButton : public BaseButton {
public:
    void SetTargetScene(SceneReference targetScene) { _targetScene = std::move(targetScene); }
    void LoadScene();

protected:
    void OnButtonClicked() override;

private:
    SceneReference _targetScene;
};

}  // namespace Velmora2::UI
