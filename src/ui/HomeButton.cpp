/*
 * Sends a click to the scene flow; without one, nothing happens.
 */
#include "ui/HomeButton.h"

#include "books/SceneManagement.h"

namespace Velmora2::UI {

void HomeButton::OnButtonClicked() {
    if (SceneManagement* flow = _flow.get()) flow->LoadHomeScene();
}

}  // namespace Velmora2::UI
