/*
 * A click lays the customization scene over the current one, or does nothing while no
 * SceneManagement exists.
 */
#include "scenes/OpenWardrobeButton.h"

#include "books/SceneManagement.h"

void OpenWardrobeButton::OnButtonClicked() {
    if (SceneManagement* flow = SceneManagement::Instance()) flow->LoadCustomizationAdditive();
}
