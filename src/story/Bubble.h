#pragma once
#include <string_view>

#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

// One phrase bubble: the phrase text and, on every bubble but the narrator's, the speaker's
// name in the current language. Shown and hidden as a whole (its node's active flag) by the
// phrase viewer.
//
// Wiring (scene builder): _phrase is the Text of the phrase, _name the Text of the speaker's
// name plate (leave it empty for a bubble without one).
class Bubble : public platform::Component {
public:
    void ShowPhrase(std::string_view phrase);
    // Sets the name plate to the localized name of `character`; a bubble without one ignores it.
    void ShowName(ConstantKeys::Characters character);
    // The localization key of the speaker's name; "" for nameless speakers and unknown values.
    static std::string_view FindNameToView(ConstantKeys::Characters character);

    void Show();
    void Hide();
    bool isShown() const;

    platform::Ref<platform::Text> _phrase;
    platform::Ref<platform::Text> _name;
};
