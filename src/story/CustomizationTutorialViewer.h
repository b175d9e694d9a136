#pragma once
#include <string_view>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class Canvas;
class Node;
}  // namespace platform
class UnitReader;

// Opens the wardrobe tutorial the first time a unit asks for it, once per installation.
//
// Wiring: put it on the UnitReader's node and SetTutorialCanvas(an inactive overlay);
// BuildTutorialCanvas makes the demo's overlay.
class CustomizationTutorialViewer : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    static constexpr std::string_view TutorialPicture = "Tutorial/wardrobe_tutorial";

    void SetTutorialCanvas(platform::Canvas* canvas) { _tutorialCanvas = canvas; }
    platform::Canvas* TutorialCanvas() const { return _tutorialCanvas.get(); }

    // Handler of the reader's NeedCustomizationTutorial.
    void OnTutorialNeeded();

    // An inactive overlay above the story (sorting order `sortingOrder`): a dimmed screen with
    // the tutorial card; it catches every press while open and a tap anywhere closes it.
    static platform::Canvas* BuildTutorialCanvas(int sortingOrder = 500);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Ref<platform::Canvas> _tutorialCanvas;
    platform::Ref<UnitReader> _reader;
    platform::ScopedConnection _tutorialNeeded;
};
