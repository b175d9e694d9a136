#pragma once
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {
class PopupsMenu;
}

// The words of the chapter-finish popup until the popup itself is built: the reward it offers,
// read from the popup container each time it is shown. The button closes it.
// Wiring (before the node wakes): on the popup's node; Wire(container, reward label, button).
class ChapterFinishNote : public platform::Component {
public:
    void Wire(Velmora2::UI::PopupsMenu* popups, platform::Text* rewardLabel, platform::Button* takeButton);
    // What the popup showed the last time it opened (0 before).
    int ShownReward() const { return _shownReward; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Take();

    platform::Ref<Velmora2::UI::PopupsMenu> _popups;
    platform::Ref<platform::Text> _rewardLabel;
    platform::Ref<platform::Button> _takeButton;
    int _shownReward = 0;
    platform::ScopedConnection _takeClick;
};
