#pragma once
#include "platform/core/Button.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Dropdown.h"

class StoryPartToggler;

// Developer control: the load button jumps the story to the part picked in the dropdown (its
// options are authored; the picked position is a position in the toggler's part list).
//
// Wiring (scene builder): SetDropDown, SetLoadButton, SetStoryPartToggler before the node is
// enabled; without a toggler the button does nothing.
class LoadPart : public platform::Component {
public:
    void SetDropDown(platform::Dropdown* dropDown) { _dropDown = dropDown; }
    void SetLoadButton(platform::Button* button) { _loadButton = button; }
    void SetStoryPartToggler(StoryPartToggler* toggler) { _storyPartToggler = toggler; }

    // The position last taken from the dropdown.
    int index = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeIndex();
    void Load();

    platform::Ref<platform::Dropdown> _dropDown;
    platform::Ref<platform::Button> _loadButton;
    platform::Ref<StoryPartToggler> _storyPartToggler;

    platform::ScopedConnection _takeClick;
    platform::ScopedConnection _loadClick;
};
