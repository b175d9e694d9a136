#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "foundation/Wiring.h"
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

// One choice on screen. Init installs the click that makes the choice; VariantChosen carries the
// choice index to the unit view handler.
//
// Wiring: the button template puts this component on a node that also holds a platform::Button
// and has a platform::Text somewhere at or below it (the label). Both are taken when the button
// is enabled; the Button is given the entrance as its press delay.
class VariantButton : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // How long a new choice takes to come in; its Button takes no press before that.
    static constexpr float EntranceDuration = platform::Button::AppearingPressDelay;

    using ChosenEvent = platform::Event<int, VariantButton*>;

    // The kind of choice this button takes; each kind's button says its own (ChoiceKinds).
    virtual ConstantKeys::RewardButtons Kind() const { return ConstantKeys::RewardButtons::Free; }

    // The event listeners of the choice attach to. Kinds that choose in their own way return
    // their own event, so subscribing on them never reaches the base click-to-choose path.
    virtual ChosenEvent& VariantChosen() { return _variantChosen; }

    // Sets the choice index and the label, and makes a click choose it.
    virtual void Init(const std::string& text, int nextPartIndex);
    // Sets the label only.
    virtual void Init(const std::string& text);
    // Raises VariantChosen(index, this).
    virtual void SetVariant(int index);
    // Makes a click call `action`, after the listeners added before it.
    virtual void AddListener(std::function<void()> action);
    // Removes every click listener added through this button.
    virtual void RemoveAllListeners();

    // Makes every click also send `key` to analytics (after the choice's own action).
    void AddFirebaseAnalyticsKey(const std::string& key);
    void ReportAnalytics(const std::string& key);

    platform::Ref<platform::Text> Phrase;
    platform::Ref<platform::Button> Button;
    // The choice index (not a part position).
    int NextPartIndex = 0;

protected:
    // Takes Button and Phrase.
    void OnEnable() override;
    // Also run by Init, for a button created under an inactive parent.
    void TakeControls();

private:
    ChosenEvent _variantChosen;
    std::vector<platform::ScopedConnection> _clicks;
};
