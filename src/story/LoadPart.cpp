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
    _takeToken = button->onClick.Add(*this, [this] { TakeIndex(); });
    _loadToken = button->onClick.Add(*this, [this] { Load(); });
    _listenedButton = button;
}

// Without this, every enable would add another pair of listeners.
void LoadPart::OnDisable() {
    if (platform::Button* button = _listenedButton.get()) {
        button->onClick.Remove(_takeToken);
        button->onClick.Remove(_loadToken);
    }
    _listenedButton.Reset();
    _takeToken = _loadToken = 0;
}

void LoadPart::TakeIndex() {
    if (platform::Dropdown* dropDown = _dropDown.get()) index = dropDown->value();
    platform::Log::Info(std::to_string(index));
}

void LoadPart::Load() {
    if (StoryPartToggler* toggler = _storyPartToggler.get()) toggler->LoadPart(index);
}
