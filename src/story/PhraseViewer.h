#pragma once
#include <string>
#include <string_view>

#include "foundation/Wiring.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "story/Bubble.h"
#include "story/SkinChangerPanel.h"

// Owns the phrase bubbles of a chapter scene, shows each phrase in the bubble of its type and
// keeps track of the one on screen; also shows the prompt above a set of choices.
// The chapter builder hands it to the story's components; elsewhere it is reached as
// Singleton<PhraseViewer>::Instance().
//
// Wiring (scene builder): the seven bubbles, each on its own node under the story canvas and
// inactive until shown. An unwired bubble shows nothing (with a warning) and breaks nothing.
class PhraseViewer : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // Shows a phrase in the bubble of `type` with the speaker's name (none on the narrator
    // box), at the reader's text speed and size. An empty phrase changes nothing. The bubble
    // shown before is not hidden here.
    void ViewStandartUnit(ConstantKeys::PhraseTypes type, std::string_view phrase,
                          ConstantKeys::Characters character);
    // Hides the active bubble, which stays the active one.
    void HideBubble();
    // The box behind a set of choices.
    void ViewVariableUnit();
    void ViewPushUp(std::string_view text);
    void HidePushUp();
    // Makes the bubble of `type` the active one and shows it.
    void SetActiveBubble(ConstantKeys::PhraseTypes type);

    // The bubble for a phrase type: Thought, Speech (also Npc), Author, Choise, Button, and the
    // catch-all for Other and any value above.
    Bubble* BubbleFor(ConstantKeys::PhraseTypes type) const;
    Bubble* activeBubble() const { return _activeBubble.get(); }
    // A phrase bubble is on screen.
    bool ShowsPhrase() const;
    // The phrase on screen is still appearing letter by letter.
    bool Typing() const;
    // Shows the rest of the phrase being typed; false when none was.
    bool CompleteTyping();

    platform::Ref<Bubble> _speech;
    platform::Ref<Bubble> _thought;
    platform::Ref<Bubble> _author;
    platform::Ref<Bubble> _variant;
    platform::Ref<Bubble> _pushUp;
    platform::Ref<Bubble> _button;
    platform::Ref<Bubble> _other;
    platform::Ref<SkinChangerPanel> _skinChangePanel;

    // Opens the outfit confirmation for `button` at `price`, with the option's analytics key.
    void ShowSkinChangePanel(int price, SkinChangerButton* button, const std::string& FbKey);

private:
    platform::Ref<Bubble> _activeBubble;
};
