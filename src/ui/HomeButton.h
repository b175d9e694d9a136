#pragma once
#include "books/SceneManagement.h"
#include "foundation/BaseButton.h"
#include "foundation/Singleton.h"

namespace Velmora2::UI {

// Leaves the chapter for the home scene; the chapter counter stays where it is.
// Wiring: on the node of a Button.
class HomeButton : public BaseButton {
public:
    void SetSceneFlow(SceneManagement* flow) { _flow.Set(flow); }

protected:
    void OnButtonClicked() override;

private:
    Handed<SceneManagement> _flow;
};

}  // namespace Velmora2::UI
