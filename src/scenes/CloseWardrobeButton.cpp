/*
 * Asks the running SceneManagement to unload the wardrobe; without one a click does nothing.
 */
#include "scenes/CloseWardrobeButton.h"

#include "books/SceneManagement.h"

void CloseWardrobeButton::OnButtonClicked() {
    if (SceneManagement* flow = SceneManagement::Instance()) flow->UnloadCustomization();
}
