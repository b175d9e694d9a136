#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The persistent loader of the localization tables: the first one lives for the run, later
// copies (one per scene that carries it) remove their node.
class Localizer : public platform::Component {
public:
    // The one that lives for this run, if one has woken.
    static Localizer* Instance();

protected:
    void Awake() override;
};
