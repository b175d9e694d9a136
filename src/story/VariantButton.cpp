/*
 * Turns a click on the node's Button into a VariantChosen event that carries the stored choice
 * index. Both Init overloads and AddListener fetch the controls themselves, so they work before
 * the component is enabled. Click actions, analytics included, are held as connections in _clicks.
 */
#include "story/VariantButton.h"

#include "ads/Analytics.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

void VariantButton::OnEnable() { TakeControls(); }

// Repeated calls keep the controls already found; the press delay is set only when the Button is
// fetched here.
void VariantButton::TakeControls() {
    if (!Button) {
        Button = GetComponent<platform::Button>();
        // It appears where the player has just been tapping: a tap meant for the story must not choose.
        if (platform::Button* button = Button.get()) button->SetPressDelay(EntranceDuration);
    }
    if (!Phrase) Phrase = node().GetComponentInChildren<platform::Text>(true);
}

void VariantButton::Init(const std::string& text, int nextPartIndex) {
    NextPartIndex = nextPartIndex;
    Init(text);
    // The lambda reads NextPartIndex at click time, so a later change to the field changes the
    // choice made.
    AddListener([this] { SetVariant(NextPartIndex); });
}

void VariantButton::Init(const std::string& text) {
    TakeControls();
    if (platform::Text* label = Phrase.get())
        label->SetText(text);
    else
        platform::Log::Warning("VariantButton \"" + node().name() + "\" has no label for \"" + text + "\"");
}

void VariantButton::SetVariant(int index) { VariantChosen().Raise(index, this); }

void VariantButton::AddListener(std::function<void()> action) {
    TakeControls();
    platform::Button* button = Button.get();
    if (!button) {
        platform::Log::Error("VariantButton \"" + node().name() + "\" has no Button: it cannot be clicked");
        return;
    }
    _clicks.push_back(button->onClick.Connect(*this, std::move(action)));
}

// This drops the choosing click too; Init with an index installs it again.
void VariantButton::RemoveAllListeners() { _clicks.clear(); }

void VariantButton::AddFirebaseAnalyticsKey(const std::string& key) {
    AddListener([this, key] { ReportAnalytics(key); });
}

void VariantButton::ReportAnalytics(const std::string& key) { Analytics::FireEvent(key); }

void VariantButton::CheckWiring(WiringReport& report) const {
    report.Need(*this, Button.Exists() || GetComponent<platform::Button>(), "Button");
    report.Need(*this, Phrase.Exists() || node().GetComponentInChildren<platform::Text>(true), "label");
}
