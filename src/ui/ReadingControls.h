#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class Node;
}  // namespace platform
class AutoReader;
class HistoryPanel;
class StoryTeller;

// The history, auto and skip buttons of the chapter screen, and the stage's taps while any of
// those comforts is on. It then reads the taps in the story teller's place:
// - with the history on, a press on the stage counts when it is released, unless it first
//   swipes down by SwipeShare of the screen's height, which opens the history instead;
// - a tap (or Space, Enter) while auto or skip reads on turns it off and reads nothing;
// - any other tap reads on as the teller would;
// - while the history is open, no tap or key reads on, and reading by itself waits.
// Each button shows only while its comfort is on; with both off the teller reads its own taps.
//
// Wiring (scene builder): Wire, on a node of the story canvas.
class ReadingControls : public platform::Component {
public:
    static constexpr float SwipeShare = 0.075f;  // 96 pixels of a 1280-pixel screen

    struct Buttons {
        platform::Button* history = nullptr;
        platform::Button* autoRead = nullptr;
        platform::Button* skip = nullptr;
        platform::Node* autoOn = nullptr;  // the marks of a mode that is on
        platform::Node* skipOn = nullptr;
    };
    void Wire(StoryTeller* teller, AutoReader* reader, HistoryPanel* panel, const Buttons& buttons);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Connect();
    void OnTap();
    void OpenHistory();
    void ShowButtons();
    // Whether something of the interface lies over the middle of the stage (a menu, a tutorial).
    bool StoryCovered() const;

    platform::Ref<StoryTeller> _teller;
    platform::Ref<AutoReader> _reader;
    platform::Ref<HistoryPanel> _panel;
    platform::Ref<platform::Button> _historyButton, _autoButton, _skipButton;
    platform::Ref<platform::Node> _autoOn, _skipOn;
    bool _tracking = false;  // a press that began on the stage is down
    platform::Vec2 _pressStart{};
    std::vector<platform::ScopedConnection> _connections;
};
