/*
 * Closes the menus, then starts the load as a coroutine on the scene flow rather than on this
 * button; a missing router or flow skips its step.
 */
#include "ui/SceneLoaderButton.h"

#include "books/SceneManagement.h"
#include "ui/MainUIRouter.h"

namespace Velmora2::UI {

void SceneLoaderButton::OnButtonClicked() { LoadScene(); }

void SceneLoaderButton::LoadScene() {
    if (MainUIRouter* router = MainUIRouter::Instance()) router->CloseAllMenus();
    if (SceneManagement* flow = _flow.get())
        flow->StartCoroutine(flow->LoadSceneAsync(_targetScene, nullptr));
}

}  // namespace Velmora2::UI
