/*
 * Connects one button to two handlers while the component is enabled: the first copies the
 * dropdown's position into index, the second passes index to the toggler.
 */
#include "story/LoadPart.h"

#include <string>

#include "platform/core/Log.h"
#include "story/StoryPartToggler.h"

void LoadPart::OnEnable() {
    platform::Button* button = _loadButton.get();
    if (!_storyPartToggler || !button) {
        platform::Log::Warning("LoadPart: no toggler or no load button; the control does nothing");
        return;
    }
    // TakeIndex is connected ahead of Load because Load uses the index it writes.
    _takeClick = button->onClick.Connect(this, &LoadPart::TakeIndex);
    _loadClick = button->onClick.Connect(this, &LoadPart::Load);
}

void LoadPart::OnDisable() {
    _takeClick.Disconnect();
    _loadClick.Disconnect();
}

void LoadPart::TakeIndex() {
    if (platform::Dropdown* dropDown = _dropDown.get()) index = dropDown->value();
    platform::Log::Error(std::to_string(index));
}

void LoadPart::Load() {
    if (StoryPartToggler* toggler = _storyPartToggler.get()) toggler->LoadPart(index);
}
